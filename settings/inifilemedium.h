// SPDX-License-Identifier: MIT
// The settings medium on Linux: one text file per key path under the user's
// config directory, "[Section]" headers and "Name=text" lines.
#pragma once

#include "settings/settingsmedium.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <map>
#include <vector>

namespace huevane {

// "Software\Orvik\OrvikHuevane" is the file Orvik/OrvikHuevane.conf under the
// config root ($XDG_CONFIG_HOME, else ~/.config). Names are matched without
// regard to letter case, as registry names are; a name in the file that is not
// valid UTF-8 matches only the same bytes. Lines the store does not know
// (other sections, other values, malformed lines) are kept byte for byte, and
// new values are added in the order they are first written. A commit replaces
// the file atomically (replaceFileAtomically()).
//
// The file is kept as read. On first use of a section one pass lists its value
// lines; a lookup goes through that list in order, so the first line of a name
// wins. Edits are kept apart and applied while the file is written. A leading
// UTF-8 byte-order mark is skipped when reading and written back. Lines the
// store writes end like the file's first line (CR LF or LF; LF in a new file).
// When the path is a symbolic link, the save replaces the link's final target
// and leaves the link in place. A file the user may not write (its mode, for
// the running user) is not replaced. Folders the medium creates are private to
// the user (mode 0700).
//
// A name is refused when it could not be read back as written: empty, holding
// "=" or a line break, starting with "[" or with a blank at either end.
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
    ~TIniFileMedium() override;

    // The largest file in either direction: a larger file is not read (the
    // store reports that the data cannot be read and does not save over it),
    // and a write that would make the file larger is refused with "Failed to
    // set data for '<name>'", so a save never leaves a file the next start
    // refuses.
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
    // A value line of the file: where it starts and its name's bytes. The
    // offsets fit a file of MaxFileSize; a large file has many lines.
    struct ValueLine {
        qint32 begin;
        qint32 nameBegin;
        qint32 nameEnd;
    };
    // A value the session adds to a section, as its line without line end.
    struct AddedLine {
        QByteArray name;
        QByteArray line;
    };
    // A section as this session knows it: its value lines, indexed in one
    // pass on first use, and the values it gains.
    struct Section {
        QString name; // as first asked for; a new section's header takes it as first written
        bool inFile = false;
        std::vector<ValueLine> values; // in file order
        qsizetype insertAt = 0;        // past its last non-blank line, header included
        std::vector<AddedLine> added;  // in order of first writing
        bool created = false;          // a new section, written after the file's lines
        bool separator = false;        // a blank line goes before its header
    };

    void load();
    void setData(QByteArray data);
    void reset();
    Section &sectionFor(const QString &name);
    void index(Section &section) const;
    const ValueLine *findInFile(const Section &section, const QByteArray &name) const;
    static AddedLine *findAdded(Section &section, const QByteArray &name);
    QByteArray lineContent(qsizetype begin) const;
    qsizetype lineSizeInFile(qsizetype begin) const;
    bool lastLineBlank() const;
    QByteArray render() const;

    QString m_root;
    QString m_path;
    State m_state = State::Closed;
    QByteArray m_data; // the file's bytes after any byte-order mark
    bool m_bom = false;
    QByteArray m_eol = "\n";
    qsizetype m_size = 0; // size of the file render() gives
    std::deque<Section> m_sections;
    std::vector<const Section *> m_created; // new sections, in order of their first write
    std::map<qsizetype, QByteArray> m_replaced; // new content of a line, by its start in m_data
    QString m_firstPending;
};

} // namespace huevane
