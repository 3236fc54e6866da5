// SPDX-License-Identifier: MIT
#include "settings/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace huevane {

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

// Temporaries are named ".<file>.tmp-<pid>-<random>".
QByteArray temporaryPrefix(const QByteArray &fileName)
{
    return '.' + fileName + ".tmp-";
}

// Removes the temporaries beside fileName whose writer is gone.
void removeStaleTemporaries(const QByteArray &dir, const QByteArray &fileName)
{
    const QByteArray prefix = temporaryPrefix(fileName);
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

// The file a write to path reaches: path itself, or the final target of the
// chain of symbolic links it names (which need not exist yet). False on a link
// loop or a link that cannot be read.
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

// Gives the new file the old one's owner, group and mode. A user who may not
// give the file away may still keep its group when it is one of theirs;
// chown() clears set-id bits, so the mode comes last.
void keepOwnerAndMode(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
}

} // namespace

bool replaceFileAtomically(const QString &path, const QByteArray &data)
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

    removeStaleTemporaries(dir, fileName);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = dir + '/' + temporaryPrefix(fileName) + QByteArray::number(::getpid()) + '-' +
               QByteArray::number(QRandomGenerator::global()->generate());
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    if (exists && S_ISREG(old.st_mode))
        keepOwnerAndMode(fd, old);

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
    return true;
}

bool createFileIfMissing(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    // A dangling link's folders are the link owner's business: only the
    // folders of a plain path are made.
    QByteArray target;
    if (!resolveLinks(native, target) || (target == native && !makePrivateFolders(QFileInfo(path).absolutePath())))
        return false;
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool makePrivateFolders(const QString &dirPath)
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

} // namespace huevane
