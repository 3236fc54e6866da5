// SPDX-License-Identifier: MIT
// The click: the test hook, the real ALSA path through a file PCM written by
// a child process, a device that never finishes or lets go too late, and
// malformed wave data.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "ui/flat/flatresources.h"
#include "ui/flat/flatsound.h"

namespace {

// Child mode: play the click once, then report the size the sink file had
// the moment Play returned.
int PlayAndReport(const char *sinkPath)
{
    TFlatSound sound;
    sound.Play();
    struct stat st {};
    const long size = ::stat(sinkPath, &st) == 0 ? long(st.st_size) : -1;
    std::printf("written=%ld\n", size);
    return 0;
}

// Child mode: two clicks on a device that never finishes; reports what each
// returned, then ends the program with the device still holding a worker.
int PlayStuckTwice()
{
    const bool first = TFlatSound::PlayWave(ClickSoundWave());
    const bool second = TFlatSound::PlayWave(ClickSoundWave());
    std::printf("first=%d second=%d\n", int(first), int(second));
    std::fflush(stdout);
    return 0;
}

// Child mode: one click on a device that lets go only once the caller has
// given up; says so, then stays until its input ends so the worker can.
int PlayLate()
{
    const bool played = TFlatSound::PlayWave(ClickSoundWave());
    std::printf("played=%d\n", int(played));
    std::fflush(stdout);
    char c;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
    return 0;
}

} // namespace

class FlatSoundTest : public QObject {
    Q_OBJECT
public:
    static QString self;

private:
    // Plays the click in a child process whose ALSA configuration is
    // alsaConfig, with %1 standing for the sink file in dir; returns what
    // the child reports.
    QByteArray playInChild(const QTemporaryDir &dir, const QString &alsaConfig,
                           const QString &mode = QStringLiteral("--play-click"))
    {
        const QString sink = dir.filePath(QStringLiteral("out.raw"));
        const QString conf = dir.filePath(QStringLiteral("asound.conf"));
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(QString(alsaConfig).replace(QStringLiteral("%1"), sink).toUtf8());
        f.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ALSA_CONFIG_PATH"), conf);
        child.setProcessEnvironment(env);
        child.start(self, {mode, sink});
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            return "hung";
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return "ended with " + QByteArray::number(child.exitCode()) + ": " + child.readAllStandardError();
        return child.readAllStandardOutput().trimmed();
    }

private slots:
    void hookReplacesTheDevice()
    {
        int calls = 0;
        TFlatSound::setPlayHook([&] { ++calls; });
        PlayClick();
        TFlatSound().Play();
        TFlatSound::setPlayHook({});
        QCOMPARE(calls, 2);
    }

    void clickWritesEverySampleBeforeReturning()
    {
        QTemporaryDir dir;
        QCOMPARE(playInChild(dir, QStringLiteral("pcm.!default {\n type file\n slave { pcm { type null } }\n"
                                                 " file \"%1\"\n format \"raw\"\n}\n")),
                 QByteArray("written=4862"));
        QFile out(dir.filePath(QStringLiteral("out.raw")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), ClickSoundWave().mid(44));
    }

    void withoutADeviceItReturnsAndWritesNothing()
    {
        QTemporaryDir dir;
        QCOMPARE(playInChild(dir, QStringLiteral("# no PCM defined\n")), QByteArray("written=-1"));
    }

    // A device that takes the click and never lets go (here a file sink on a
    // pipe nobody reads, which blocks the device inside the sound library):
    // each click gives up on it, a second click does not wait again, and the
    // program still ends normally with the device stuck.
    void aStuckDeviceDoesNotHoldTheCaller()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("out.raw"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(playInChild(dir,
                             QStringLiteral("pcm.!default {\n type file\n slave { pcm { type null } }\n"
                                            " file \"%1\"\n format \"raw\"\n}\n"),
                             QStringLiteral("--play-stuck")),
                 QByteArray("first=0 second=0"));
    }

    // A device that becomes ready only after the caller has given up (the
    // pipe gets its reader then) is closed without the click: no sound comes
    // late, out of step with what the user did.
    void aLateDeviceGetsNoSound()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("out.raw"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QFile conf(dir.filePath(QStringLiteral("asound.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("pcm.!default {\n type file\n slave { pcm { type null } }\n"
                                  " file \"%1\"\n format \"raw\"\n}\n")
                       .arg(fifo)
                       .toUtf8());
        conf.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ALSA_CONFIG_PATH"), conf.fileName());
        child.setProcessEnvironment(env);
        child.start(self, {QStringLiteral("--play-late")});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(60000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("played=0"));
        // Now the device opens; the worker closes it again at once.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QByteArray heard;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            heard.append(buffer, n);
        ::close(fd);
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(heard.size(), 0);
    }

    void malformedWavesAreRejected_data()
    {
        QTest::addColumn<QByteArray>("wave");
        const QByteArray good = ClickSoundWave();
        QByteArray longData = good;
        qToLittleEndian<quint32>(1u << 30, longData.data() + 40);
        QByteArray notPcm = good;
        qToLittleEndian<quint16>(3, notPcm.data() + 20);
        QByteArray hugeChunk = good;
        qToLittleEndian<quint32>(0xFFFFFFF0u, hugeChunk.data() + 16);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << good.left(12);
        QTest::newRow("data longer than file") << longData;
        QTest::newRow("float samples") << notPcm;
        QTest::newRow("chunk past the end") << hugeChunk;
        QTest::newRow("not RIFF") << QByteArray("RIFX").append(good.mid(4));
        // An odd-sized last chunk is padded past the end of the file.
        QTest::newRow("odd chunk at the end") << QByteArray("RIFF\x0f\0\0\0WAVELIST\x03\0\0\0abc", 23);
    }

    void malformedWavesAreRejected()
    {
        QFETCH(QByteArray, wave);
        QVERIFY(!TFlatSound::PlayWave(wave));
    }
};

QString FlatSoundTest::self;

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--play-click") == 0)
        return PlayAndReport(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--play-stuck") == 0)
        return PlayStuckTwice();
    if (argc == 2 && std::strcmp(argv[1], "--play-late") == 0)
        return PlayLate();
    QCoreApplication app(argc, argv);
    FlatSoundTest::self = QCoreApplication::applicationFilePath();
    FlatSoundTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "flat_sound_test.moc"
