// SPDX-License-Identifier: MIT
#include "settings/inifilemedium.h"

#include "settings/registryexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Names shorter than this hash from one block of 16 bytes, zero-padded.
constexpr qsizetype kShortName = 16;

std::uint32_t mixShort(std::uint64_t lo, std::uint64_t hi, qsizetype n)
{
    return std::uint32_t(((lo ^ (hi * 0x94D049BB133111EBull + std::uint64_t(n))) * 0x9E3779B97F4A7C15ull) >> 32);
}

// The hash of a name already case-folded.
std::uint32_t hashFolded(const char *p, qsizetype n)
{
    if (n < kShortName) {
        char block[kShortName] = {};
        std::memcpy(block, p, size_t(n));
        std::uint64_t lo, hi;
        std::memcpy(&lo, block, 8);
        std::memcpy(&hi, block + 8, 8);
        return mixShort(lo, hi, n);
    }
    std::uint64_t h = 14695981039346656037ull;
    for (qsizetype i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
    return std::uint32_t(h ^ (h >> 32));
}

// A key for names compared without regard to letter case: the hash of the
// case-folded UTF-8 form (plain lower case for ASCII).
std::uint32_t foldedHash(const char *p, qsizetype n)
{
    if (!isAscii(p, n)) {
        const QByteArray folded = QString::fromUtf8(p, n).toCaseFolded().toUtf8();
        return hashFolded(folded.constData(), folded.size());
    }
    QVarLengthArray<char, 64> lower(n);
    for (qsizetype i = 0; i < n; ++i)
        lower[i] = asciiLower(p[i]);
    return hashFolded(lower.constData(), n);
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

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// The hash of the name of n (0 < n < kShortName) printable ASCII bytes at p,
// which has kShortName bytes to read. The bytes are read eight at a time, a
// byte to a lane, low lanes first.
inline std::uint32_t plainHash(const char *p, int n)
{
    std::uint64_t lo, hi;
    std::memcpy(&lo, p, 8);
    std::memcpy(&hi, p + 8, 8);
    if (n < 8) {
        lo &= (std::uint64_t(1) << (8 * n)) - 1;
        hi = 0;
    } else {
        hi &= (std::uint64_t(1) << (8 * (n - 8))) - 1;
    }
    // Lower case: every lane holds ASCII, so the sums do not carry.
    const auto lower = [](std::uint64_t v) {
        const std::uint64_t upper = (v + kOnes * (0x80 - 'A')) & ~(v + kOnes * (0x80 - 'Z' - 1)) & kHighs;
        return v | (upper >> 2);
    };
    return mixShort(lower(lo), hi ? lower(hi) : 0, n);
}

// Masks of 64 bytes from base, one bit a byte: line ends, the bytes that
// end a plain name ('=', blanks and other control bytes up to ' ', and bytes
// beyond ASCII), and the '=' among them. Bytes past the end end a name and
// are neither line end nor '='. A scan takes the line ends of the first 48
// bytes and moves on by 48, so each line starting there has its first 16
// bytes in the masks.
struct Window {
    std::uint64_t lineEnds = 0;
    std::uint64_t ends = 0;
    std::uint64_t equals = 0;

    Window(const char *d, qsizetype size, qsizetype base)
    {
#if defined(__SSE2__)
        if (size - base >= 64) {
            const __m128i newline = _mm_set1_epi8('\n');
            const __m128i equal = _mm_set1_epi8('=');
            const __m128i controls = _mm_set1_epi8(' ' + 1);
            for (int i = 0; i < 4; ++i) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + base + 16 * i));
                const __m128i eq = _mm_cmpeq_epi8(block, equal);
                // Bytes beyond ASCII are negative as signed.
                const __m128i end = _mm_or_si128(eq, _mm_cmplt_epi8(block, controls));
                lineEnds |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline)))) << (16 * i);
                equals |= std::uint64_t(unsigned(_mm_movemask_epi8(eq))) << (16 * i);
                ends |= std::uint64_t(unsigned(_mm_movemask_epi8(end))) << (16 * i);
            }
            return;
        }
#endif
        for (qsizetype i = 0; i < 64; ++i) {
            if (base + i >= size) {
                ends |= ~std::uint64_t(0) << i;
                break;
            }
            const auto c = static_cast<unsigned char>(d[base + i]);
            lineEnds |= std::uint64_t(c == '\n') << i;
            equals |= std::uint64_t(c == '=') << i;
            ends |= std::uint64_t(c == '=' || c <= ' ' || c >= 0x80) << i;
        }
    }

    // The length of the plain name (fewer than kShortName bytes up to an
    // '=') the line at offset at (up to 48) starts with, or 0.
    int plainName(int at) const
    {
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
        // plainHash() reads lanes in little-endian order.
        return 0;
#endif
        const unsigned first = unsigned(ends >> at) & 0xFFFF;
        if (!first)
            return 0;
        const int n = std::countr_zero(first);
        return (equals >> (at + n)) & 1 ? n : 0;
    }
};

enum class LineKind { Blank, Header, Other, Value };

// What the line [begin, end) is; for a value line, its name's span and
// hash. Lines of the common form take a faster way (see Window).
[[gnu::noinline]] LineKind readLine(const QByteArray &data, qsizetype begin, qsizetype end, qsizetype &nameBegin,
                                    qsizetype &nameEnd, std::uint32_t &hash)
{
    const char *d = data.constData();
    qsizetype i = begin;
    while (i < end && isBlank(d[i]))
        ++i;
    if (i == end)
        return LineKind::Blank;
    if (d[i] == '[' && headerName(data, begin, end, nameBegin, nameEnd))
        return LineKind::Header;
    // The name runs to the first '='; a line without one holds no value.
    nameBegin = i;
    nameEnd = i;
    for (; i < end && d[i] != '='; ++i) {
        if (!isBlank(d[i]))
            nameEnd = i + 1;
    }
    if (i == end || nameEnd == nameBegin)
        return LineKind::Other;
    hash = foldedHash(d + nameBegin, nameEnd - nameBegin);
    return LineKind::Value;
}

} // namespace

// One section of the file as far as this session has indexed it: the value
// names of its lines (first line of a name wins, as in a linear search), and
// the values added to it.
//
// The index lists the scanned value lines in file order, each with bits of
// its name's hash: eight in a list of their own, which a lookup compares 64
// at a time, and nine more beside the line start, which spare most checks of
// lines whose names only share the eight. Appending costs little per line,
// and a restore or save asks for a few dozen names only.
struct TIniFileMedium::Section {
    QByteArray name; // as asked for, then as written to a new header
    bool inFile = false;
    bool complete = false; // every line of the section is indexed
    qsizetype next = 0;    // first line not yet indexed
    qsizetype insertAt = 0; // past the last non-blank line (header included) seen so far
    // Per indexed line: hash >> 24, and (hash >> 15 & 0x1FF) << StartBits | line start.
    std::unique_ptr<std::uint8_t[]> tags;
    std::unique_ptr<std::uint32_t[]> entries;
    size_t count = 0;
    size_t capacity = 0;
    std::vector<QByteArray> added;  // new lines, without line ends, in order
    QHash<QString, int> addedIndex; // case-folded name -> index in added
    int created = 0;                // a new section made by a write: its place among them (from 1)
    bool separator = false;         // a new section follows a blank line

    // Line starts lie in a file of at most MaxFileSize bytes.
    static constexpr int StartBits = 23;
    static_assert(TIniFileMedium::MaxFileSize < (qint64(1) << StartBits));
    static constexpr std::uint32_t StartMask = (1u << StartBits) - 1;

    static std::uint32_t checkOf(std::uint32_t hash) { return (hash >> 15) & 0x1FF; }

    // Room for more lines: at first enough for lines of six bytes in the
    // remaining bytes, then twice as much each time.
    void grow(qsizetype remaining)
    {
        const size_t wanted = capacity ? 2 * capacity : size_t(remaining) / 6 + 64;
        std::unique_ptr<std::uint8_t[]> moreTags(new std::uint8_t[wanted]);
        std::unique_ptr<std::uint32_t[]> moreEntries(new std::uint32_t[wanted]);
        if (count) {
            std::memcpy(moreTags.get(), tags.get(), count);
            std::memcpy(moreEntries.get(), entries.get(), count * sizeof(std::uint32_t));
        }
        tags = std::move(moreTags);
        entries = std::move(moreEntries);
        capacity = wanted;
    }

    // The line start of the first indexed line holding the name, or -1.
    qsizetype find(const QByteArray &data, std::uint32_t hash, const char *name, qsizetype n) const
    {
        const auto tag = std::uint8_t(hash >> 24);
        const std::uint32_t check = checkOf(hash);
        const auto holds = [&](size_t i) {
            if (entries[i] >> StartBits != check)
                return false;
            qsizetype nb = qsizetype(entries[i] & StartMask);
            const void *eq = std::memchr(data.constData() + nb, '=', size_t(data.size() - nb));
            qsizetype ne = static_cast<const char *>(eq) - data.constData();
            trimSpan(data.constData(), nb, ne);
            return sameName(data.constData() + nb, ne - nb, name, n);
        };
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi8(char(tag));
        for (; i + 64 <= count; i += 64) {
            std::uint64_t mask = 0;
            for (int k = 0; k < 4; ++k) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(tags.get() + i + 16 * k));
                mask |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)))) << (16 * k);
            }
            for (; mask; mask &= mask - 1) {
                const size_t j = i + size_t(std::countr_zero(mask));
                if (holds(j))
                    return qsizetype(entries[j] & StartMask);
            }
        }
#endif
        for (; i < count; ++i) {
            if (tags[i] == tag && holds(i))
                return qsizetype(entries[i] & StartMask);
        }
        return -1;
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
    // The first header of that name; its lines run to the next header. Only
    // a line whose first non-blank byte is '[' can be one.
    const char *d = m_data.constData();
    for (qsizetype at = 0; at < m_data.size();) {
        const void *bracket = std::memchr(d + at, '[', size_t(m_data.size() - at));
        if (!bracket)
            break;
        const qsizetype i = static_cast<const char *>(bracket) - d;
        qsizetype begin = i;
        while (begin > 0 && d[begin - 1] != '\n' && isBlank(d[begin - 1]))
            --begin;
        const qsizetype end = lineEnd(m_data, i);
        qsizetype nb, ne;
        if ((begin == 0 || d[begin - 1] == '\n') && headerName(m_data, begin, end, nb, ne) &&
            sameName(d + nb, ne - nb, section->name.constData(), section->name.size())) {
            section->inFile = true;
            section->next = std::min(end + 1, m_data.size());
            section->insertAt = section->next;
            break;
        }
        at = end + 1;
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
    // Index on from where the last search stopped, up to the wanted name.
    const char *d = m_data.constData();
    const qsizetype size = m_data.size();
    qsizetype next = s.next;
    qsizetype insertAt = s.insertAt;
    qsizetype found = -1;
    // The index's arrays, kept here while the loop appends to them.
    std::uint8_t *tags = s.tags.get();
    std::uint32_t *entries = s.entries.get();
    size_t count = s.count;
    size_t capacity = s.capacity;
    // Takes in the line [begin, end) whose plain name, if any, is plain
    // bytes long; true when the search ends there (a header, or the name).
    const auto take = [&](qsizetype begin, qsizetype end, int plain) {
        next = std::min(end + 1, size);
        qsizetype nb = begin;
        qsizetype ne;
        std::uint32_t h;
        if (plain && size - begin >= kShortName && d[begin] != '[') {
            ne = begin + plain;
            h = plainHash(d + begin, plain);
        } else {
            switch (readLine(m_data, begin, end, nb, ne, h)) {
            case LineKind::Blank:
                return false;
            case LineKind::Header:
                next = begin;
                return true;
            case LineKind::Other:
                insertAt = next;
                return false;
            case LineKind::Value:
                break;
            }
        }
        insertAt = next;
        if (count == capacity) {
            s.count = count;
            s.grow(size - begin);
            tags = s.tags.get();
            entries = s.entries.get();
            capacity = s.capacity;
        }
        tags[count] = std::uint8_t(h >> 24);
        entries[count] = Section::checkOf(h) << Section::StartBits | std::uint32_t(begin);
        ++count;
        if (h == hash && sameName(d + nb, ne - nb, wanted.constData(), wanted.size())) {
            found = begin;
            return true;
        }
        return false;
    };
    // A line's plain name is read from the masks where it starts, and the
    // line taken in where it ends; a last line without a line end ends at
    // the end.
    bool stopped = false;
    qsizetype begin = next;
    int plain = 0;
    for (qsizetype base = begin; begin < size && base <= size; base += 48) {
        const Window window(d, size, base);
        if (base == begin)
            plain = window.plainName(0);
        std::uint64_t lineEnds = window.lineEnds & ((std::uint64_t(1) << 48) - 1);
        if (size - base < 48 && d[size - 1] != '\n')
            lineEnds |= std::uint64_t(1) << (size - base);
        for (; lineEnds; lineEnds &= lineEnds - 1) {
            const qsizetype end = base + std::countr_zero(lineEnds);
            if (take(begin, end, plain)) {
                stopped = true;
                break;
            }
            begin = end + 1;
            plain = window.plainName(int(begin - base));
        }
        if (stopped)
            break;
    }
    if (!stopped)
        next = size;
    s.count = count;
    s.next = next;
    s.insertAt = insertAt;
    s.complete = found < 0;
    return found;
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
