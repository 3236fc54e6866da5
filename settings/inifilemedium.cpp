// SPDX-License-Identifier: MIT
#include "settings/inifilemedium.h"

#include "settings/registryexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace huevane {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kBomSize = 3;

// The characters QByteArray::trimmed() removes.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// [begin, end) without blanks at either end.
void trimSpan(const char *d, qsizetype &begin, qsizetype &end)
{
    while (begin < end && isBlank(d[begin]))
        ++begin;
    while (end > begin && isBlank(d[end - 1]))
        --end;
}

qsizetype lineEnd(const QByteArray &data, qsizetype begin)
{
    const void *nl = std::memchr(data.constData() + begin, '\n', size_t(data.size() - begin));
    return nl ? static_cast<const char *>(nl) - data.constData() : data.size();
}

// The bytes between the brackets when [begin, end) is a "[Name]" line
// (blanks allowed around it).
bool headerName(const QByteArray &data, qsizetype begin, qsizetype end, qsizetype &nameBegin, qsizetype &nameEnd)
{
    const char *d = data.constData();
    trimSpan(d, begin, end);
    if (end - begin < 2 || d[begin] != '[' || d[end - 1] != ']')
        return false;
    nameBegin = begin + 1;
    nameEnd = end - 1;
    return true;
}

bool isAscii(const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    }
    return true;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A key for names compared without regard to letter case: its bytes are the
// case-folded UTF-8 form (plain lower case for ASCII, without allocating).
std::uint32_t foldedHash(const char *p, qsizetype n)
{
    constexpr std::uint64_t Basis = 14695981039346656037ull;
    constexpr std::uint64_t Prime = 1099511628211ull;
    std::uint64_t h = Basis;
    for (qsizetype i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80) {
            h = Basis;
            const QByteArray folded = QString::fromUtf8(p, n).toCaseFolded().toUtf8();
            for (const char c : folded)
                h = (h ^ static_cast<unsigned char>(c)) * Prime;
            break;
        }
        h = (h ^ static_cast<unsigned char>(asciiLower(p[i]))) * Prime;
    }
    return std::uint32_t(h ^ (h >> 32));
}

bool sameName(const char *a, qsizetype an, const char *b, qsizetype bn)
{
    if (isAscii(a, an) && isAscii(b, bn)) {
        if (an != bn)
            return false;
        for (qsizetype i = 0; i < an; ++i) {
            if (asciiLower(a[i]) != asciiLower(b[i]))
                return false;
        }
        return true;
    }
    return QString::fromUtf8(a, an).compare(QString::fromUtf8(b, bn), Qt::CaseInsensitive) == 0;
}

} // namespace

// One section of the file as far as this session has indexed it: the value
// names of its lines (first line of a name wins, as in a linear search), and
// the values added to it.
//
// The index holds each scanned line's name hash and line start, appended in
// file order, so the scan only appends. A lookup compares the hashes of the
// entries added since the last sort, many at a time, and searches the sorted
// part by halving; after some lookups the new entries are sorted in. Sorting
// by hash keeps file order among equal hashes, so the first entry of a name
// is its first line.
struct TIniFileMedium::Section {
    QByteArray name; // as asked for, then as written to a new header
    bool inFile = false;
    bool complete = false; // every line of the section is indexed
    qsizetype next = 0;    // first line not yet indexed
    qsizetype insertAt = 0; // past the last non-blank line (header included) seen so far
    std::vector<std::uint32_t> hashes; // entries not sorted yet, in file order
    std::vector<std::uint32_t> starts;
    std::vector<std::uint64_t> entries; // (hash << 32) | line start, sorted
    int unsortedLookups = 0;
    std::vector<QByteArray> added;  // new lines, without line ends, in order
    QHash<QString, int> addedIndex; // case-folded name -> index in added
    int created = 0;                // a new section made by a write: its place among them (from 1)
    bool separator = false;         // a new section follows a blank line

    // Lookups that read the unsorted entries before they are sorted in: a
    // restore or save asks for a few dozen names, which costs less than sorting.
    static constexpr int UnsortedLookups = 64;

    void add(std::uint32_t hash, qsizetype begin)
    {
        hashes.push_back(hash);
        starts.push_back(std::uint32_t(begin));
    }

    // The line start of the first indexed line holding the name, or -1.
    qsizetype find(const QByteArray &data, std::uint32_t hash, const char *name, qsizetype n)
    {
        if (hashes.size() > 1024 && ++unsortedLookups > UnsortedLookups)
            sortEntries();
        const auto matches = [&](qsizetype nb) {
            const void *eq = std::memchr(data.constData() + nb, '=', size_t(data.size() - nb));
            qsizetype ne = static_cast<const char *>(eq) - data.constData();
            trimSpan(data.constData(), nb, ne);
            return sameName(data.constData() + nb, ne - nb, name, n);
        };
        for (auto it = std::lower_bound(entries.begin(), entries.end(), std::uint64_t(hash) << 32);
             it != entries.end() && std::uint32_t(*it >> 32) == hash; ++it) {
            if (matches(qsizetype(std::uint32_t(*it))))
                return qsizetype(std::uint32_t(*it));
        }
        // Blocks without the hash are passed over with branch-free compares.
        constexpr size_t Block = 32;
        const std::uint32_t *h = hashes.data();
        const size_t count = hashes.size();
        for (size_t i = 0; i < count; i += Block) {
            const size_t end = std::min(count, i + Block);
            if (end - i == Block) {
                unsigned any = 0;
                for (size_t j = 0; j < Block; ++j)
                    any |= unsigned(h[i + j] == hash);
                if (!any)
                    continue;
            }
            for (size_t j = i; j < end; ++j) {
                if (h[j] == hash && matches(qsizetype(starts[j])))
                    return qsizetype(starts[j]);
            }
        }
        return -1;
    }

    // Sorts the entries added since the last sort by hash (a radix sort, which
    // keeps their file order) and merges them into the sorted ones.
    void sortEntries()
    {
        std::vector<std::uint64_t> tail(hashes.size());
        for (size_t i = 0; i < tail.size(); ++i)
            tail[i] = (std::uint64_t(hashes[i]) << 32) | starts[i];
        std::vector<std::uint64_t> buffer(tail.size());
        for (int shift = 32; shift < 64; shift += 8) {
            size_t count[257] = {};
            for (const std::uint64_t e : tail)
                ++count[((e >> shift) & 0xFF) + 1];
            for (int i = 0; i < 256; ++i)
                count[i + 1] += count[i];
            for (const std::uint64_t e : tail)
                buffer[count[(e >> shift) & 0xFF]++] = e;
            tail.swap(buffer);
        }
        buffer.resize(entries.size() + tail.size());
        std::merge(entries.begin(), entries.end(), tail.begin(), tail.end(), buffer.begin());
        entries.swap(buffer);
        hashes.clear();
        starts.clear();
        unsortedLookups = 0;
    }
};

namespace {

// Writes everything or fails; retries on EINTR and short writes.
bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Removes temporary files left beside path by writers that died mid-save.
void removeStaleTemporaries(const QByteArray &dir, const QByteArray &fileName)
{
    const QByteArray prefix = '.' + fileName + ".tmp-";
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    std::vector<QByteArray> stale;
    while (const dirent *entry = ::readdir(d)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        const QByteArray rest = name.mid(prefix.size());
        bool ok = false;
        const long pid = rest.left(rest.indexOf('-')).toLong(&ok);
        if (ok && pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            stale.push_back(dir + '/' + name);
    }
    ::closedir(d);
    for (const QByteArray &p : stale)
        ::unlink(p.constData());
}

// The file a save replaces: path itself, or the final target of the chain of
// symbolic links it names (which need not exist yet). False on a link loop or
// a link that cannot be read.
bool resolveLinks(const QByteArray &path, QByteArray &target)
{
    QByteArray p = path;
    // As many hops as the kernel follows before it reports a loop.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0) {
            if (errno != ENOENT)
                return false;
            target = p;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = p;
            return true;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.constData(), link.data(), size_t(link.size()));
        if (n <= 0 || n >= link.size())
            return false;
        link.truncate(n);
        p = link.startsWith('/') ? link : p.left(p.lastIndexOf('/') + 1) + link;
    }
    errno = ELOOP;
    return false;
}

// Replaces the file at path (through any symbolic links) by data so that a
// crash at any moment leaves the old file or the new one, never a mix.
bool replaceFile(const QString &path, const QByteArray &data)
{
    QByteArray target;
    if (!resolveLinks(QFile::encodeName(QFileInfo(path).absoluteFilePath()), target))
        return false;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash > 0 ? target.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
    const QByteArray fileName = target.mid(slash + 1);

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    // Renaming over the file would ignore its mode: ask as a write to it would.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return false;

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = dir + "/." + fileName + ".tmp-" + QByteArray::number(::getpid()) + '-' +
               QByteArray::number(QRandomGenerator::global()->generate());
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    if (exists && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    removeStaleTemporaries(dir, fileName);
    return true;
}

// Makes the folder and its missing parents; the ones made here are private to
// the user (mode 0700), folders that exist keep their modes.
bool makePrivatePath(const QString &dirPath)
{
    const QByteArray p = QFile::encodeName(QDir::cleanPath(dirPath));
    struct stat st {};
    if (::stat(p.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    for (qsizetype i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '/')
            continue;
        const QByteArray part = p.left(i);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return ::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode);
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
    // Create the key path, empty, when missing (through a dangling link: its
    // target). Failure is not reported here.
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st {};
    QByteArray target;
    if (::stat(native.constData(), &st) != 0 && errno == ENOENT && resolveLinks(native, target) &&
        (target != native || makePrivatePath(QFileInfo(m_path).absolutePath()))) {
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::close(fd);
    }
    load();
}

void TIniFileMedium::reset()
{
    m_data.clear();
    m_bom = false;
    m_eol = "\n";
    m_size = 0;
    m_sections.clear();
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
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Read one byte past the cap to notice a file that grew meanwhile.
    QByteArray data = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || data.size() > MaxFileSize)
        return;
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
    m_state = State::Loaded;
}

TIniFileMedium::Section &TIniFileMedium::sectionFor(const QString &name)
{
    for (const auto &s : m_sections) {
        if (QString::fromUtf8(s->name).compare(name, Qt::CaseInsensitive) == 0)
            return *s;
    }
    auto section = std::make_unique<Section>();
    section->name = name.toUtf8();
    // The first header of that name; its lines run to the next header.
    for (qsizetype begin = 0; begin < m_data.size();) {
        const qsizetype end = lineEnd(m_data, begin);
        qsizetype nb, ne;
        if (headerName(m_data, begin, end, nb, ne) &&
            sameName(m_data.constData() + nb, ne - nb, section->name.constData(), section->name.size())) {
            section->inFile = true;
            section->next = std::min(end + 1, m_data.size());
            section->insertAt = section->next;
            break;
        }
        begin = end + 1;
    }
    m_sections.push_back(std::move(section));
    return *m_sections.back();
}

qsizetype TIniFileMedium::findInFile(Section &s, const QString &name)
{
    if (!s.inFile)
        return -1;
    const QByteArray wanted = name.toUtf8();
    const std::uint32_t hash = foldedHash(wanted.constData(), wanted.size());
    const qsizetype known = s.find(m_data, hash, wanted.constData(), wanted.size());
    if (known >= 0 || s.complete)
        return known;
    // Index on from where the last search stopped, up to the wanted name,
    // reading each line's bytes once: blanks, the name, then to the line end.
    const char *d = m_data.constData();
    const qsizetype size = m_data.size();
    while (s.next < size) {
        const qsizetype begin = s.next;
        qsizetype i = begin;
        while (i < size && d[i] != '\n' && isBlank(d[i]))
            ++i;
        if (i == size || d[i] == '\n') {
            s.next = std::min(i + 1, size);
            continue;
        }
        qsizetype nb, ne;
        if (d[i] == '[' && headerName(m_data, begin, lineEnd(m_data, i), nb, ne))
            break;
        // The name runs to the first '='; a line without one holds no value.
        nb = i;
        ne = i;
        for (; i < size && d[i] != '=' && d[i] != '\n'; ++i) {
            if (!isBlank(d[i]))
                ne = i + 1;
        }
        const bool value = i < size && d[i] == '=' && ne > nb;
        s.next = std::min((i < size && d[i] == '\n' ? i : lineEnd(m_data, i)) + 1, size);
        s.insertAt = s.next;
        if (!value)
            continue;
        const std::uint32_t h = foldedHash(d + nb, ne - nb);
        s.add(h, begin);
        if (h == hash && sameName(d + nb, ne - nb, wanted.constData(), wanted.size()))
            return begin;
    }
    s.complete = true;
    return -1;
}

QByteArray TIniFileMedium::lineContent(qsizetype begin) const
{
    const auto replaced = m_replaced.find(begin);
    if (replaced != m_replaced.end())
        return replaced->second.content;
    return m_data.mid(begin, lineEnd(m_data, begin) - begin);
}

std::optional<QString> TIniFileMedium::read(const QString &section, const QString &name)
{
    if (m_state == State::Unreadable)
        RaiseGetDataFailed(name);
    if (m_state != State::Loaded)
        return std::nullopt;
    Section &s = sectionFor(section);
    QByteArray line;
    const qsizetype at = findInFile(s, name);
    if (at >= 0) {
        line = lineContent(at);
    } else {
        const auto added = s.addedIndex.constFind(name.toCaseFolded());
        if (added == s.addedIndex.cend() || (!s.inFile && !s.created))
            return std::nullopt;
        line = s.added[size_t(*added)];
    }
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
    // The last line is a new section's line, or a line added at the end of the file.
    for (const auto &s : m_sections) {
        if (s->created)
            return false;
    }
    for (const auto &s : m_sections) {
        if (s->inFile && s->insertAt == m_data.size() && !s->added.empty())
            return false;
    }
    if (m_data.isEmpty())
        return true;
    qsizetype end = m_data.size();
    if (m_data.endsWith('\n'))
        --end;
    qsizetype begin = end;
    while (begin > 0 && m_data[begin - 1] != '\n')
        --begin;
    trimSpan(m_data.constData(), begin, end);
    return begin == end;
}

void TIniFileMedium::write(const QString &section, const QString &name, const QString &text)
{
    if (m_state == State::Closed || m_path.isEmpty())
        RaiseCreateKeyFailed(section);
    if (m_state != State::Loaded) {
        // Never save over a file that could not be read: its lines would be lost.
        if (m_state == State::Unreadable || !makePrivatePath(QFileInfo(m_path).absolutePath()))
            RaiseCreateKeyFailed(section);
        reset();
        m_state = State::Loaded;
    }
    if (name.isEmpty() || name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\n')) ||
        name.contains(QLatin1Char('\r')) || name.startsWith(QLatin1Char('[')))
        RaiseSetDataFailed(name);
    if (section.contains(QLatin1Char('\n')) || section.contains(QLatin1Char('\r')) ||
        section.contains(QLatin1Char(']')) || section.isEmpty())
        RaiseCreateKeyFailed(section);

    const QByteArray line = name.toUtf8() + '=' + encodeText(text);
    Section &s = sectionFor(section);
    const qsizetype at = findInFile(s, name);
    const QString key = name.toCaseFolded();
    const auto added = at >= 0 ? s.addedIndex.cend() : s.addedIndex.constFind(key);

    // The file this write leaves must stay within what a restore reads.
    qsizetype size = m_size + line.size() + m_eol.size();
    bool separator = false;
    if (at >= 0) {
        const auto replaced = m_replaced.find(at);
        if (replaced != m_replaced.end()) {
            size -= replaced->second.content.size() + m_eol.size();
        } else {
            const qsizetype end = lineEnd(m_data, at);
            size -= end - at + (end < m_data.size() ? 1 : m_eol.size());
        }
    } else if (added != s.addedIndex.cend()) {
        size -= s.added[size_t(*added)].size() + m_eol.size();
    } else if (!s.inFile && !s.created) {
        separator = !lastLineBlank();
        size += (separator ? m_eol.size() : 0) + section.toUtf8().size() + 2 + m_eol.size();
    }
    if (size > MaxFileSize)
        RaiseSetDataFailed(name);

    if (at >= 0) {
        const qsizetype end = lineEnd(m_data, at);
        m_replaced[at] = {std::min(end + 1, m_data.size()), line};
    } else if (added != s.addedIndex.cend()) {
        s.added[size_t(*added)] = line;
    } else {
        if (!s.inFile && !s.created) {
            // The header takes the name as this first write gives it.
            s.name = section.toUtf8();
            s.created = 1 + int(std::count_if(m_sections.begin(), m_sections.end(),
                                               [](const auto &other) { return other->created > 0; }));
            s.separator = separator;
        }
        s.addedIndex.insert(key, int(s.added.size()));
        s.added.push_back(line);
    }
    m_size = size;
    if (m_firstPending.isEmpty())
        m_firstPending = name;
}

QByteArray TIniFileMedium::render() const
{
    // The edits in file order: new lines of a section go after its last
    // non-blank line, replaced lines take the place of the old ones.
    struct Edit {
        qsizetype at;
        const Section *insert; // or a replacement
        const Replacement *replace;
    };
    std::vector<Edit> edits;
    for (const auto &s : m_sections) {
        if (s->inFile && !s->added.empty())
            edits.push_back({s->insertAt, s.get(), nullptr});
    }
    for (const auto &[at, r] : m_replaced)
        edits.push_back({at, nullptr, &r});
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        return a.at < b.at || (a.at == b.at && a.insert && !b.insert);
    });

    QByteArray out;
    out.reserve(m_size);
    if (m_bom)
        out += QByteArray(kBom, kBomSize);
    const qsizetype bom = out.size();
    const auto endLine = [&] {
        if (out.size() > bom && !out.endsWith('\n'))
            out += m_eol;
    };
    qsizetype done = 0;
    for (const Edit &e : edits) {
        out.append(m_data.constData() + done, e.at - done);
        done = e.at;
        if (e.insert) {
            endLine();
            for (const QByteArray &line : e.insert->added)
                out += line + m_eol;
        } else {
            out += e.replace->content + m_eol;
            done = e.replace->spanEnd;
        }
    }
    out.append(m_data.constData() + done, m_data.size() - done);
    endLine();
    std::vector<const Section *> created;
    for (const auto &s : m_sections) {
        if (s->created)
            created.push_back(s.get());
    }
    std::sort(created.begin(), created.end(),
              [](const Section *a, const Section *b) { return a->created < b->created; });
    for (const Section *s : created) {
        if (s->separator)
            out += m_eol;
        out += '[' + s->name + ']' + m_eol;
        for (const QByteArray &line : s->added)
            out += line + m_eol;
    }
    Q_ASSERT(out.size() == m_size);
    return out;
}

void TIniFileMedium::commit()
{
    if (m_firstPending.isEmpty())
        return;
    const QByteArray data = render();
    if (data.size() > MaxFileSize || !replaceFile(m_path, data))
        RaiseSetDataFailed(m_firstPending);
    m_firstPending.clear();
    // Go on from what is now in the file.
    reset();
    m_bom = data.startsWith(kBom);
    m_data = m_bom ? data.mid(kBomSize) : data;
    const qsizetype nl = m_data.indexOf('\n');
    if (nl > 0 && m_data[nl - 1] == '\r')
        m_eol = "\r\n";
    m_size = data.size();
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
