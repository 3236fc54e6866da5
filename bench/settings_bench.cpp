// SPDX-License-Identifier: MIT
// Settings file benchmark: a restore and a save of a settings file of about
// 4 MiB, each beside plain file I/O on the same bytes in the same run.
//
// The restore opens the file and reads the store's values (the names a start
// asks for, in the same order); the baseline opens and reads the file with
// read(2). The save writes the store's twenty values and commits; the
// baseline writes the same bytes with write(2) and fsync(2), since a save
// makes its file durable before it replaces the old one. Each figure is the
// median of several runs.
//
// Two files: "values first" holds the store's values at the top of [Main]
// and some 700 000 other values after them (lookups stop early); "values
// last" puts the other values first and asks for one name the file lacks (a
// start at a screen size never saved), so the whole section is indexed.
#include "settings/inifilemedium.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace huevane;

namespace {

const QString kKeyPath = QStringLiteral("Software\\Orvik\\OrvikHuevane");
constexpr int kRuns = 11;

const QStringList &placementReads()
{
    static const QStringList names = {"FormVersion", "Flags", "MinMaxPos(1024x768)", "NormPos(1024x768)",
                                      "PixelsPerInch", "ShowCmd"};
    return names;
}

const QStringList &propertyNames()
{
    static const QStringList names = {"pnlColor_Color",   "ColorDialog1_Color", "lbRed_Caption",
                                      "lbBlue_Caption",   "lbGreen_Caption",    "edRed_ColorFlat",
                                      "edGreen_ColorFlat", "edBlue_ColorFlat",  "edDelphi_Text",
                                      "edHtml_Text",      "edDecimal_Text"};
    return names;
}

// The twenty values of a save, in the order the store writes them.
std::vector<std::pair<QString, QString>> savedValues()
{
    std::vector<std::pair<QString, QString>> v = {
        {"FormVersion", "0"}, {"Flags", "0"}, {"ShowCmd", "1"}, {"PixelsPerInch", "96"},
        {"MinMaxPos(1024x768)", "-1,-1,0,0"}, {"MinMaxPos", "-1,-1,0,0"},
        {"NormPos(1024x768)", "258,296,765,471"}, {"NormPos", "258,296,765,471"}, {"Visible", "1"}};
    for (const QString &name : propertyNames())
        v.emplace_back(name, QStringLiteral("16384255"));
    return v;
}

QByteArray otherLines()
{
    // Distinct four-character names, about 6 bytes a line.
    QByteArray out;
    const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char name[7] = {0, 0, 0, 0, '=', '\n', 0};
    for (int i = 0; out.size() < 4 * 1024 * 1024 - 64 * 1024; ++i) {
        int n = i;
        for (int d = 3; d >= 0; --d, n /= 36)
            name[d] = digits[n % 36];
        out.append(name, 6);
    }
    return out;
}

QByteArray settingsFile(bool valuesFirst)
{
    QByteArray values;
    for (const auto &[name, text] : savedValues())
        values += name.toUtf8() + '=' + text.toUtf8() + '\n';
    const QByteArray others = otherLines();
    return "[Main]\n" + (valuesFirst ? values + others : others + values);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeOf(const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return median(times);
}

bool writeFile(const QByteArray &path, const QByteArray &data, bool sync)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size() && (!sync || ::fsync(fd) == 0);
    return ::close(fd) == 0 && ok;
}

QByteArray readFile(const QByteArray &path)
{
    QByteArray data(TIniFileMedium::MaxFileSize + 1, Qt::Uninitialized);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    qsizetype got = 0;
    for (ssize_t n; fd >= 0 && (n = ::read(fd, data.data() + got, size_t(data.size() - got))) > 0;)
        got += n;
    if (fd >= 0)
        ::close(fd);
    data.truncate(got);
    return data;
}

int measure(const char *what, bool valuesFirst)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QString root = dir.path();
    const QByteArray path = QFile::encodeName(TIniFileMedium::filePathFor(root, kKeyPath));
    const QByteArray plain = QFile::encodeName(root) + "/plain.conf";
    const QByteArray content = settingsFile(valuesFirst);
    TIniFileMedium medium(root);
    medium.open(kKeyPath);
    medium.close();
    if (!writeFile(path, content, false) || !writeFile(plain, content, false)) {
        std::fprintf(stderr, "cannot write the files\n");
        return 1;
    }

    QStringList reads = placementReads();
    if (!valuesFirst)
        reads.insert(3, QStringLiteral("NormPos(1280x1024)"));
    reads += propertyNames();
    int found = 0;
    const double restore = timeOf([&] {
        medium.open(kKeyPath);
        for (const QString &name : reads)
            found += medium.read("Main", name).has_value();
        medium.close();
    });
    qsizetype bytes = 0;
    const double read = timeOf([&] { bytes += readFile(plain).size(); });

    const auto values = savedValues();
    const double save = timeOf([&] {
        medium.open(kKeyPath);
        for (const auto &[name, text] : values)
            medium.write("Main", name, text);
        medium.commit();
        medium.close();
    });
    const QByteArray saved = readFile(path);
    const double write = timeOf([&] { writeFile(plain, saved, true); });
    const double writeUnsynced = timeOf([&] { writeFile(plain, saved, false); });

    if (found != kRuns * int(placementReads().size() + propertyNames().size()) || bytes != kRuns * content.size() ||
        saved != content) {
        std::fprintf(stderr, "%s: the runs did not do their work\n", what);
        return 1;
    }
    std::printf("%-13s %8.2f MiB %8d lines\n", what, content.size() / 1048576.0, int(content.count('\n')));
    std::printf("  restore %9.2f ms   read(2)          %9.2f ms   ratio %6.2f\n", restore, read, restore / read);
    std::printf("  save    %9.2f ms   write(2)+fsync   %9.2f ms   ratio %6.2f\n", save, write, save / write);
    std::printf("  (save beside write(2) without fsync: %.2f ms, ratio %.2f)\n", writeUnsynced, save / writeUnsynced);
    return 0;
}

} // namespace

int main()
{
    std::printf("settings file: median of %d runs each; goal: ratio at most 3\n", kRuns);
    return measure("values first", true) | measure("values last", false);
}
