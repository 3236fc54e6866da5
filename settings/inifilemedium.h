// The settings medium on Linux: one text file per key path under the user's
// config directory, "[Section]" headers and "Name=text" lines.
#pragma once

#include "settings/settingsmedium.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace huevane {

// "Software\Orvik\OrvikHuevane" is the file Orvik/OrvikHuevane.conf under the
// config root ($XDG_CONFIG_HOME, else ~/.config). Names are matched without
// regard to letter case, as registry names are. Lines the store does not know
// (other sections, other values, malformed lines) are kept byte for byte, and
// new values are added in the order they are first written. A commit replaces
// the file atomically (a new file beside it, synced, then renamed over it).
//
// A text holding a line break would split its line, so such a text (only such
// a text) is written as a tab followed by the text with "\" doubled and line
// feed and carriage return as "\n" and "\r". A stored text never starts with a
// tab otherwise (the store trims texts), and reading a tab-led value undoes it.
class TIniFileMedium : public TSettingsMedium {
public:
    // An empty configRoot means the user's config directory, looked up at
    // every open() so a changed XDG_CONFIG_HOME is honoured.
    explicit TIniFileMedium(QString configRoot = {});

    // Files larger than this are not read: the store then reports that the
    // data cannot be read and does not save over them.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    // The file for keyPath under root, or empty when keyPath names no file.
    static QString filePathFor(const QString &root, const QString &keyPath);
    static QString defaultConfigRoot();

    QString filePath() const { return m_path; }

    void open(const QString &keyPath) override;
    std::optional<QString> read(const QString &section, const QString &name) override;
    void write(const QString &section, const QString &name, const QString &text) override;
    void commit() override;
    void close() noexcept override;

    // Value text <-> raw line text (the encoding described above).
    static QByteArray encodeText(const QString &text);
    static QString decodeText(const QByteArray &raw);

private:
    enum class State { Closed, Missing, Loaded, Unreadable };

    void load();
    int findSection(const QString &section) const;
    int findValue(int sectionLine, const QString &name) const;

    QString m_root;
    QString m_path;
    State m_state = State::Closed;
    std::vector<QByteArray> m_lines;
    QString m_firstPending;
};

} // namespace huevane
