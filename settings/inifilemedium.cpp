// SPDX-License-Identifier: MIT
#include "settings/inifilemedium.h"

#include "settings/atomicfile.h"
#include "settings/registryexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/stat.h>

namespace huevane {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kBomSize = 3;

// The characters QByteArray::trimmed() removes.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The text of a name, or nothing when its bytes are not valid UTF-8. A
// byte-order mark is a character like any other here.
std::optional<QString> decodeName(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Names are equal without regard to letter case, as Unicode text; a name that
// is not valid UTF-8 equals only the same bytes.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    // ASCII letters fold to ASCII letters only, so a name differs from the
    // other at its first ASCII character that differs ignoring case; two
    // names of ASCII alone are compared here.
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    for (; i < n; ++i) {
        if (!isAscii(a[i]) || !isAscii(b[i]))
            break;
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    if (i == n)
        return a.size() == b.size();
    if (a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0)
        return true;
    const std::optional<QString> ta = decodeName(a);
    const std::optional<QString> tb = decodeName(b);
    return ta && tb && ta->compare(*tb, Qt::CaseInsensitive) == 0;
}

// One line of the file, [begin, end) without its line feed.
struct Line {
    enum Kind { Blank, Header, Value, Other };
    Kind kind = Blank;
    // The header's name between the brackets, or the value's name before the
    // first "=", without blanks around it.
    qsizetype nameBegin = 0;
    qsizetype nameEnd = 0;
};

Line readLine(const QByteArray &data, qsizetype begin, qsizetype end)
{
    const char *d = data.constData();
    while (begin < end && isBlank(d[begin]))
        ++begin;
    while (end > begin && isBlank(d[end - 1]))
        --end;
    if (begin == end)
        return {};
    if (end - begin >= 2 && d[begin] == '[' && d[end - 1] == ']')
        return {Line::Header, begin + 1, end - 1};
    const void *eq = std::memchr(d + begin, '=', size_t(end - begin));
    if (!eq)
        return {Line::Other};
    qsizetype nameEnd = static_cast<const char *>(eq) - d;
    while (nameEnd > begin && isBlank(d[nameEnd - 1]))
        --nameEnd;
    if (nameEnd == begin)
        return {Line::Other};
    return {Line::Value, begin, nameEnd};
}

// Where the line starting at begin ends: its line feed, or the end of data.
qsizetype lineEnd(const QByteArray &data, qsizetype begin)
{
    const qsizetype nl = data.indexOf('\n', begin);
    return nl < 0 ? data.size() : nl;
}

QByteArrayView span(const QByteArray &data, qsizetype begin, qsizetype end)
{
    return QByteArrayView(data.constData() + begin, end - begin);
}

} // namespace

TIniFileMedium::TIniFileMedium(QString configRoot) : m_root(std::move(configRoot)) {}

TIniFileMedium::~TIniFileMedium() = default;

QString TIniFileMedium::defaultConfigRoot()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString TIniFileMedium::filePathFor(const QString &root, const QString &keyPath)
{
    QStringList parts;
    for (const QString &part : keyPath.split(QRegularExpression(QStringLiteral("[\\\\/]")))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        parts << part;
    }
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty() || root.isEmpty())
        return {};
    return root + QLatin1Char('/') + parts.join(QLatin1Char('/')) + QStringLiteral(".conf");
}

void TIniFileMedium::open(const QString &keyPath)
{
    close();
    m_path = filePathFor(m_root.isEmpty() ? defaultConfigRoot() : m_root, keyPath);
    if (m_path.isEmpty()) {
        m_state = State::Missing;
        return;
    }
    // The key path exists, empty, after the first open. Failure is reported
    // by the first write, not here.
    createFileIfMissing(m_path);
    load();
}

void TIniFileMedium::reset()
{
    m_data.clear();
    m_bom = false;
    m_eol = "\n";
    m_size = 0;
    m_sections.clear();
    m_created.clear();
    m_replaced.clear();
}

void TIniFileMedium::load()
{
    reset();
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        m_state = errno == ENOENT || errno == ENOTDIR ? State::Missing : State::Unreadable;
        return;
    }
    m_state = State::Unreadable;
    if (!S_ISREG(st.st_mode) || st.st_size > MaxFileSize)
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    // Room for what the file holds and a byte more, to notice a file that
    // grew meanwhile; such a file is read on up to a byte past the cap.
    // A read returns less than asked for only at the end of the file.
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        const qint64 n = file.read(data.data() + got, data.size() - got);
        if (n < 0)
            return;
        got += qsizetype(n);
        if (got < data.size())
            break;
        if (got > MaxFileSize)
            return;
        data.resize(std::min(2 * got, qsizetype(MaxFileSize) + 1));
    }
    data.truncate(got);
    setData(std::move(data));
    m_state = State::Loaded;
}

void TIniFileMedium::setData(QByteArray data)
{
    reset();
    m_size = data.size();
    m_bom = data.startsWith(kBom);
    if (m_bom)
        data.remove(0, kBomSize);
    m_data = std::move(data);
    const qsizetype nl = m_data.indexOf('\n');
    if (nl > 0 && m_data[nl - 1] == '\r')
        m_eol = "\r\n";
    // A last line without a line end gets one when the file is written.
    if (!m_data.isEmpty() && !m_data.endsWith('\n'))
        m_size += m_eol.size();
}

TIniFileMedium::Section &TIniFileMedium::sectionFor(const QString &name)
{
    for (Section &s : m_sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    }
    Section &s = m_sections.emplace_back();
    s.name = name;
    index(s);
    return s;
}

void TIniFileMedium::index(Section &s) const
{
    // The section is the first header of its name, and its lines run to the
    // next header.
    const QByteArray wanted = s.name.toUtf8();
    const qsizetype size = m_data.size();
    qsizetype at = 0;
    while (at < size && !s.inFile) {
        const qsizetype end = lineEnd(m_data, at);
        const Line line = readLine(m_data, at, end);
        at = std::min(end + 1, size);
        if (line.kind == Line::Header && sameName(span(m_data, line.nameBegin, line.nameEnd), wanted)) {
            s.inFile = true;
            s.insertAt = at;
        }
    }
    if (!s.inFile)
        return;
    // Room for every line to the end of the file, so the list is not copied
    // as it grows; memory not filled is not touched.
    s.values.reserve(size_t(std::count(m_data.cbegin() + at, m_data.cend(), '\n')) + 1);
    static_assert(MaxFileSize <= std::numeric_limits<qint32>::max());
    while (at < size) {
        const qsizetype end = lineEnd(m_data, at);
        const Line line = readLine(m_data, at, end);
        if (line.kind == Line::Header)
            break;
        if (line.kind == Line::Value)
            s.values.push_back({qint32(at), qint32(line.nameBegin), qint32(line.nameEnd)});
        at = std::min(end + 1, size);
        if (line.kind != Line::Blank)
            s.insertAt = at;
    }
}

const TIniFileMedium::ValueLine *TIniFileMedium::findInFile(const Section &s, const QByteArray &name) const
{
    for (const ValueLine &v : s.values) {
        if (sameName(span(m_data, v.nameBegin, v.nameEnd), name))
            return &v;
    }
    return nullptr;
}

TIniFileMedium::AddedLine *TIniFileMedium::findAdded(Section &s, const QByteArray &name)
{
    for (AddedLine &a : s.added) {
        if (sameName(a.name, name))
            return &a;
    }
    return nullptr;
}

QByteArray TIniFileMedium::lineContent(qsizetype begin) const
{
    const auto replaced = m_replaced.find(begin);
    if (replaced != m_replaced.end())
        return replaced->second;
    return m_data.mid(begin, lineEnd(m_data, begin) - begin);
}

qsizetype TIniFileMedium::lineSizeInFile(qsizetype begin) const
{
    const auto replaced = m_replaced.find(begin);
    if (replaced != m_replaced.end())
        return replaced->second.size() + m_eol.size();
    // A last line without a line end is written with one.
    const qsizetype end = lineEnd(m_data, begin);
    return end - begin + (end < m_data.size() ? 1 : m_eol.size());
}

std::optional<QString> TIniFileMedium::read(const QString &section, const QString &name)
{
    if (m_state == State::Unreadable)
        RaiseGetDataFailed(name);
    if (m_state != State::Loaded)
        return std::nullopt;
    Section &s = sectionFor(section);
    const QByteArray wanted = name.toUtf8();
    QByteArray line;
    if (const ValueLine *v = findInFile(s, wanted))
        line = lineContent(v->begin);
    else if (const AddedLine *a = findAdded(s, wanted))
        line = a->line;
    else
        return std::nullopt;
    QByteArray raw = line.mid(line.indexOf('=') + 1);
    if (raw.endsWith('\r'))
        raw.chop(1);
    // A text value ends at its first NUL, as registry text does.
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    return decodeText(raw);
}

bool TIniFileMedium::lastLineBlank() const
{
    // Lines added at the end of the file come last.
    if (!m_created.empty())
        return false;
    for (const Section &s : m_sections) {
        if (s.inFile && s.insertAt == m_data.size() && !s.added.empty())
            return false;
    }
    qsizetype end = m_data.size();
    if (m_data.endsWith('\n'))
        --end;
    qsizetype begin = end;
    while (begin > 0 && m_data[begin - 1] != '\n')
        --begin;
    return readLine(m_data, begin, end).kind == Line::Blank;
}

void TIniFileMedium::write(const QString &section, const QString &name, const QString &text)
{
    if (m_state == State::Closed || m_path.isEmpty())
        RaiseCreateKeyFailed(section);
    if (m_state != State::Loaded) {
        // Never save over a file that could not be read: its lines would be lost.
        if (m_state == State::Unreadable || !makePrivateFolders(QFileInfo(m_path).absolutePath()))
            RaiseCreateKeyFailed(section);
        reset();
        m_state = State::Loaded;
    }
    const QByteArray nameBytes = name.toUtf8();
    if (nameBytes.isEmpty() || nameBytes.contains('=') || nameBytes.contains('\n') || nameBytes.contains('\r') ||
        nameBytes.startsWith('[') || isBlank(nameBytes.front()) || isBlank(nameBytes.back()))
        RaiseSetDataFailed(name);
    if (section.isEmpty() || section.contains(QLatin1Char('\n')) || section.contains(QLatin1Char('\r')) ||
        section.contains(QLatin1Char(']')))
        RaiseCreateKeyFailed(section);

    const QByteArray line = nameBytes + '=' + encodeText(text);
    Section &s = sectionFor(section);
    const ValueLine *inFile = findInFile(s, nameBytes);
    AddedLine *added = inFile ? nullptr : findAdded(s, nameBytes);
    const bool newSection = !s.inFile && !s.created;

    // The file this write leaves must stay within what a restore reads.
    qsizetype size = m_size + line.size() + m_eol.size();
    bool separator = false;
    if (inFile) {
        size -= lineSizeInFile(inFile->begin);
    } else if (added) {
        size -= added->line.size() + m_eol.size();
    } else if (newSection) {
        separator = !lastLineBlank();
        size += (separator ? m_eol.size() : 0) + section.toUtf8().size() + 2 + m_eol.size();
    }
    if (size > MaxFileSize)
        RaiseSetDataFailed(name);

    if (inFile) {
        m_replaced[inFile->begin] = line;
    } else if (added) {
        added->line = line;
    } else {
        if (newSection) {
            // The header takes the name as this first write gives it.
            s.name = section;
            s.created = true;
            s.separator = separator;
            m_created.push_back(&s);
        }
        s.added.push_back({nameBytes, line});
    }
    m_size = size;
    if (m_firstPending.isEmpty())
        m_firstPending = name;
}

QByteArray TIniFileMedium::render() const
{
    // The edits in file order: replaced lines take the place of the old ones,
    // new lines of a section go after its last non-blank line.
    struct Edit {
        qsizetype at;
        const Section *insert;
        const QByteArray *replace;
    };
    std::vector<Edit> edits;
    for (const Section &s : m_sections) {
        if (s.inFile && !s.added.empty())
            edits.push_back({s.insertAt, &s, nullptr});
    }
    for (const auto &[at, content] : m_replaced)
        edits.push_back({at, nullptr, &content});
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });

    QByteArray out;
    out.reserve(m_size);
    if (m_bom)
        out += QByteArray(kBom, kBomSize);
    const qsizetype bom = out.size();
    // Ends a last line that has no line end of its own.
    const auto endLine = [&] {
        if (out.size() > bom && !out.endsWith('\n'))
            out += m_eol;
    };
    qsizetype done = 0;
    for (const Edit &e : edits) {
        out += span(m_data, done, e.at);
        if (e.insert) {
            endLine();
            for (const AddedLine &a : e.insert->added)
                out += a.line + m_eol;
            done = e.at;
        } else {
            out += *e.replace + m_eol;
            done = std::min(lineEnd(m_data, e.at) + 1, m_data.size());
        }
    }
    out += span(m_data, done, m_data.size());
    endLine();
    for (const Section *s : m_created) {
        if (s->separator)
            out += m_eol;
        out += '[' + s->name.toUtf8() + ']' + m_eol;
        for (const AddedLine &a : s->added)
            out += a.line + m_eol;
    }
    Q_ASSERT(out.size() == m_size);
    return out;
}

void TIniFileMedium::commit()
{
    if (m_firstPending.isEmpty())
        return;
    const QByteArray data = render();
    if (data.size() > MaxFileSize || !replaceFileAtomically(m_path, data))
        RaiseSetDataFailed(m_firstPending);
    m_firstPending.clear();
    // Go on from what is now in the file.
    setData(data);
}

void TIniFileMedium::close() noexcept
{
    m_state = State::Closed;
    reset();
    m_firstPending.clear();
}

QByteArray TIniFileMedium::encodeText(const QString &text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text.toUtf8();
    QString out(QLatin1Char('\t'));
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out.toUtf8();
}

QString TIniFileMedium::decodeText(const QByteArray &raw)
{
    const QString text = QString::fromUtf8(raw);
    if (!text.startsWith(QLatin1Char('\t')))
        return text;
    QString out;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text[i + 1];
            if (n == QLatin1Char('n') || n == QLatin1Char('r') || n == QLatin1Char('\\')) {
                out += n == QLatin1Char('n') ? QChar('\n') : n == QLatin1Char('r') ? QChar('\r') : n;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace huevane
