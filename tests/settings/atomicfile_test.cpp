// SPDX-License-Identifier: MIT
// The atomic replacement of a file, on its own. Links, read-only files and
// killed writers are tested through the settings file medium.
#include "settings/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace huevane;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

struct stat statOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// The id of a process that has ended.
pid_t endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + "/settings.conf";
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(AtomicFileTest, ReplacementKeepsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    // A user's file saved by a run as root stays the user's.
    writeFile(path, "old\n");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);

    ASSERT_TRUE(replaceFileAtomically(path, "new\n"));
    EXPECT_EQ(readAll(path), QByteArray("new\n"));
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, uid_t(65534));
    EXPECT_EQ(st.st_gid, gid_t(65534));
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
}

TEST_F(AtomicFileTest, StaleTemporariesGoBeforeTheNewFileIsWritten)
{
    // A killed writer's temporary may be what filled the disk: it must be gone
    // even when the write that follows fails for want of room. A temporary of
    // a writer still running stays.
    writeFile(path, "old\n");
    const QString stale = dir.path() + QStringLiteral("/.settings.conf.tmp-%1-7").arg(endedProcess());
    const QString running = dir.path() + QStringLiteral("/.settings.conf.tmp-%1-7").arg(::getpid());
    writeFile(stale, QByteArray(64 * 1024, 's'));
    writeFile(running, "running\n");

    // The child may write files of a few bytes only, as on a full disk.
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit small{16, 16};
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::_exit(replaceFileAtomically(path, QByteArray(4096, 'n')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail";

    EXPECT_EQ(readAll(path), QByteArray("old\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QFileInfo(running).fileName(), "settings.conf"}));

    // With room again, the save goes through.
    ASSERT_TRUE(replaceFileAtomically(path, "new\n"));
    EXPECT_EQ(readAll(path), QByteArray("new\n"));
}

} // namespace
