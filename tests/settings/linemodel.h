// SPDX-License-Identifier: MIT
// The settings file done the slow way, a list of lines searched from the top
// for every lookup and edit: the reference the file medium must match, byte
// for byte. Shared by the medium's tests and its fuzz target.
#pragma once

#include "settings/inifilemedium.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>
#include <string>
#include <vector>

struct LineModel {
    std::vector<QByteArray> lines;
    QByteArray prefix;
    bool crlf = false;

    explicit LineModel(QByteArray data)
    {
        if (data.startsWith("\xEF\xBB\xBF")) {
            prefix = data.left(3);
            data.remove(0, 3);
        }
        const qsizetype nl = data.indexOf('\n');
        crlf = nl > 0 && data[nl - 1] == '\r';
        for (qsizetype start = 0; start < data.size();) {
            qsizetype end = data.indexOf('\n', start);
            if (end < 0)
                end = data.size();
            lines.push_back(data.mid(start, end - start));
            start = end + 1;
        }
        if (crlf && !data.isEmpty() && !data.endsWith('\n'))
            lines.back() += '\r';
    }
    // Names match ignoring letter case as Unicode text when both are UTF-8,
    // else only byte for byte; a leading U+FEFF is a character of the name.
    static std::optional<QString> utf8(const QByteArray &bytes)
    {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        return decoder.hasError() ? std::nullopt : std::optional<QString>(text);
    }
    static bool sameName(const QByteArray &a, const QString &b)
    {
        const QByteArray wanted = b.toUtf8();
        if (a == wanted)
            return true;
        const std::optional<QString> ta = utf8(a), tb = utf8(wanted);
        return ta && tb && ta->compare(*tb, Qt::CaseInsensitive) == 0;
    }
    static std::optional<QByteArray> header(const QByteArray &line)
    {
        const QByteArray t = line.trimmed();
        if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
            return std::nullopt;
        return t.mid(1, t.size() - 2);
    }
    int section(const QString &name) const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (const auto h = header(lines[i]); h && sameName(*h, name))
                return int(i);
        }
        return -1;
    }
    // A line with nothing before its "=" holds no value.
    int value(int s, const QString &name) const
    {
        for (size_t i = size_t(s) + 1; i < lines.size() && !header(lines[i]); ++i) {
            const qsizetype eq = lines[i].indexOf('=');
            const QByteArray found = eq > 0 ? lines[i].left(eq).trimmed() : QByteArray();
            if (!found.isEmpty() && sameName(found, name))
                return int(i);
        }
        return -1;
    }
    std::optional<QString> read(const QString &sec, const QString &name) const
    {
        const int s = section(sec);
        const int v = s < 0 ? -1 : value(s, name);
        if (v < 0)
            return std::nullopt;
        QByteArray raw = lines[size_t(v)].mid(lines[size_t(v)].indexOf('=') + 1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.indexOf('\0') >= 0)
            raw.truncate(raw.indexOf('\0'));
        return huevane::TIniFileMedium::decodeText(raw);
    }
    // The message a write is refused with, or empty: a name that would not
    // read back as written, a section that would not make a header, or a
    // file grown past the cap.
    std::string refusal(const QString &sec, const QString &name, const QString &text) const
    {
        const QByteArray n = name.toUtf8();
        if (n.isEmpty() || n.contains('=') || n.contains('\n') || n.contains('\r') || n.startsWith('[') ||
            n.trimmed() != n)
            return "Failed to set data for '" + name.toStdString() + "'";
        if (sec.isEmpty() || sec.contains('\n') || sec.contains('\r') || sec.contains(']'))
            return "Failed to create key " + sec.toStdString();
        LineModel after = *this;
        after.write(sec, name, text);
        if (after.file().size() > huevane::TIniFileMedium::MaxFileSize)
            return "Failed to set data for '" + name.toStdString() + "'";
        return {};
    }
    void write(const QString &sec, const QString &name, const QString &text)
    {
        const QByteArray end = crlf ? "\r" : "";
        const QByteArray line = name.toUtf8() + '=' + huevane::TIniFileMedium::encodeText(text) + end;
        int s = section(sec);
        if (s < 0) {
            if (!lines.empty() && !lines.back().trimmed().isEmpty())
                lines.push_back(end);
            lines.push_back('[' + sec.toUtf8() + ']' + end);
            s = int(lines.size()) - 1;
        }
        if (const int v = value(s, name); v >= 0) {
            lines[size_t(v)] = line;
            return;
        }
        size_t at = size_t(s) + 1;
        for (size_t i = size_t(s) + 1; i < lines.size() && !header(lines[i]); ++i) {
            if (!lines[i].trimmed().isEmpty())
                at = i + 1;
        }
        lines.insert(lines.begin() + qsizetype(at), line);
    }
    QByteArray file() const
    {
        QByteArray out = prefix;
        for (const QByteArray &l : lines)
            out += l + '\n';
        return out;
    }
};
