#include "settings/inifilemedium.h"

#include "settings/registryexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace huevane {

namespace {

QByteArray stripCr(const QByteArray &line)
{
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

// "[Name]" with blanks allowed around it; returns the name or nothing.
std::optional<QString> sectionName(const QByteArray &line)
{
    const QByteArray t = stripCr(line).trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
        return std::nullopt;
    return QString::fromUtf8(t.mid(1, t.size() - 2));
}

bool sameName(const QByteArray &a, const QString &b)
{
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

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

// Replaces path by data so that a crash at any moment leaves the old file or
// the new one, never a mix.
bool replaceFile(const QString &path, const QByteArray &data)
{
    const QFileInfo info(path);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = dir + "/." + QFile::encodeName(info.fileName()) + ".tmp-" +
               QByteArray::number(::getpid()) + '-' +
               QByteArray::number(QRandomGenerator::global()->generate());
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    struct stat old {};
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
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
    removeStaleTemporaries(dir, QFile::encodeName(info.fileName()));
    return true;
}

} // namespace

TIniFileMedium::TIniFileMedium(QString configRoot) : m_root(std::move(configRoot)) {}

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
    // Create the key path, empty, when missing. Failure is not reported here.
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 && errno == ENOENT) {
        if (QDir().mkpath(QFileInfo(m_path).absolutePath())) {
            const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                ::close(fd);
        }
    }
    load();
}

void TIniFileMedium::load()
{
    m_lines.clear();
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
    const QByteArray data = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || data.size() > MaxFileSize)
        return;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        m_lines.push_back(data.mid(start, end - start));
        start = end + 1;
    }
    m_state = State::Loaded;
}

int TIniFileMedium::findSection(const QString &section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines[i]);
        if (name && name->compare(section, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int TIniFileMedium::findValue(int sectionLine, const QString &name) const
{
    for (size_t i = size_t(sectionLine) + 1; i < m_lines.size(); ++i) {
        const QByteArray &line = m_lines[i];
        if (sectionName(line))
            break;
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && sameName(line.left(eq).trimmed(), name))
            return int(i);
    }
    return -1;
}

std::optional<QString> TIniFileMedium::read(const QString &section, const QString &name)
{
    if (m_state == State::Unreadable)
        RaiseGetDataFailed(name);
    if (m_state != State::Loaded)
        return std::nullopt;
    const int s = findSection(section);
    if (s < 0)
        return std::nullopt;
    const int v = findValue(s, name);
    if (v < 0)
        return std::nullopt;
    const QByteArray &line = m_lines[size_t(v)];
    QByteArray raw = stripCr(line.mid(line.indexOf('=') + 1));
    // A text value ends at its first NUL, as registry text does.
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    return decodeText(raw);
}

void TIniFileMedium::write(const QString &section, const QString &name, const QString &text)
{
    if (m_state == State::Closed || m_path.isEmpty())
        RaiseCreateKeyFailed(section);
    if (m_state != State::Loaded) {
        // Never save over a file that could not be read: its lines would be lost.
        if (m_state == State::Unreadable || !QDir().mkpath(QFileInfo(m_path).absolutePath()))
            RaiseCreateKeyFailed(section);
        m_lines.clear();
        m_state = State::Loaded;
    }
    if (name.isEmpty() || name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\n')) ||
        name.contains(QLatin1Char('\r')) || name.startsWith(QLatin1Char('[')))
        RaiseSetDataFailed(name);
    if (section.contains(QLatin1Char('\n')) || section.contains(QLatin1Char('\r')) ||
        section.contains(QLatin1Char(']')) || section.isEmpty())
        RaiseCreateKeyFailed(section);

    const QByteArray line = name.toUtf8() + '=' + encodeText(text);
    int s = findSection(section);
    if (s < 0) {
        if (!m_lines.empty() && !m_lines.back().trimmed().isEmpty())
            m_lines.emplace_back();
        m_lines.push_back('[' + section.toUtf8() + ']');
        s = int(m_lines.size()) - 1;
    }
    const int v = findValue(s, name);
    if (v >= 0) {
        m_lines[size_t(v)] = line;
    } else {
        // After the section's last non-blank line, so blank separators stay put.
        size_t at = size_t(s) + 1;
        for (size_t i = size_t(s) + 1; i < m_lines.size() && !sectionName(m_lines[i]); ++i) {
            if (!m_lines[i].trimmed().isEmpty())
                at = i + 1;
        }
        m_lines.insert(m_lines.begin() + qsizetype(at), line);
    }
    if (m_firstPending.isEmpty())
        m_firstPending = name;
}

void TIniFileMedium::commit()
{
    if (m_firstPending.isEmpty())
        return;
    QByteArray data;
    for (const QByteArray &line : m_lines)
        data += line + '\n';
    if (!replaceFile(m_path, data))
        RaiseSetDataFailed(m_firstPending);
    m_firstPending.clear();
}

void TIniFileMedium::close() noexcept
{
    m_state = State::Closed;
    m_lines.clear();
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
