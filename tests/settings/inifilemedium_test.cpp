// The file medium in a temporary config directory.
#include "fakeform.h"
#include "memorymedium.h"
#include "settings_test_main.h"

#include "settings/formstorage.h"
#include "settings/inifilemedium.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace huevane;

namespace {

const QString kKeyPath = QStringLiteral("Software\\Orvik\\OrvikHuevane");
constexpr int kWriterValues = 40;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Saves generation after generation of the same values until killed.
int writerChild(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--settings-writer") != 0)
        return -1;
    TIniFileMedium medium(QString::fromLocal8Bit(argv[2]));
    const QString padding(2000, QLatin1Char('x'));
    for (int generation = 1;; ++generation) {
        medium.open(kKeyPath);
        for (int i = 0; i < kWriterValues; ++i)
            medium.write("Main", QStringLiteral("V%1").arg(i), QStringLiteral("%1:%2").arg(generation).arg(padding));
        medium.commit();
        medium.close();
    }
}

const bool registered = (g_settingsChildMode = writerChild, true);

class FileMediumTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        path = root + "/Orvik/OrvikHuevane.conf";
    }

    // A store over the real file medium and the worked example's placement.
    struct Run {
        FakeForm form;
        TFormStorage *store;
        std::vector<std::string> errors;
        explicit Run(const QString &root)
        {
            store = CreateMainWindowStorage(&form);
            store->setMedium(std::make_unique<TIniFileMedium>(root));
            store->setPlacementSource(std::make_unique<FakePlacement>());
            store->setErrorHandler([this](const Exception &e) { errors.emplace_back(e.what()); });
            store->attach(&form);
            form.show();
        }
    };

    QTemporaryDir dir;
    QString root;
    QString path;
};

TEST_F(FileMediumTest, KeyPathMapsToAFileUnderTheConfigRoot)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Software\\Orvik\\OrvikHuevane", "/r/Orvik/OrvikHuevane.conf"},
        {"software\\Orvik\\\\OrvikHuevane\\", "/r/Orvik/OrvikHuevane.conf"},
        {"..\\..\\etc\\x", "/r/etc/x.conf"},
        {"Software", ""},
        {"", ""},
    };
    for (const auto &[key, expected] : cases)
        EXPECT_EQ(TIniFileMedium::filePathFor("/r", key), QString(expected)) << key;

    qputenv("XDG_CONFIG_HOME", root.toLocal8Bit());
    EXPECT_EQ(TIniFileMedium::defaultConfigRoot(), root);
    qputenv("XDG_CONFIG_HOME", "relative/not/allowed");
    EXPECT_EQ(TIniFileMedium::defaultConfigRoot(), QDir::homePath() + "/.config");
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(FileMediumTest, FirstRunCreatesAnEmptyFileThenWritesTheWorkedExample)
{
    Run run(root);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    run.store->formDestroy();
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(readAll(path), QByteArray("[Main]\n"
                                        "FormVersion=0\n"
                                        "Flags=0\n"
                                        "ShowCmd=1\n"
                                        "PixelsPerInch=96\n"
                                        "MinMaxPos(1024x768)=-1,-1,0,0\n"
                                        "MinMaxPos=-1,-1,0,0\n"
                                        "NormPos(1024x768)=258,296,765,471\n"
                                        "NormPos=258,296,765,471\n"
                                        "Visible=1\n"
                                        "pnlColor_Color=16384255\n"
                                        "ColorDialog1_Color=0\n"
                                        "lbRed_Caption=255\n"
                                        "lbBlue_Caption=250\n"
                                        "lbGreen_Caption=0\n"
                                        "edRed_ColorFlat=255\n"
                                        "edGreen_ColorFlat=0\n"
                                        "edBlue_ColorFlat=255\n"
                                        "edDelphi_Text=$00FA00FF\n"
                                        "edHtml_Text=#FF00FA\n"
                                        "edDecimal_Text=16384255\n"));
}

TEST_F(FileMediumTest, ValuesRoundTripAndUnknownLinesAreKept)
{
    writeFile(path, "; a comment line\n"
                    "[Other]\n"
                    "keep=me\n"
                    "[main]\r\n"
                    "EDHTML_TEXT = #00FF00 \r\n"
                    "no equals sign here\n"
                    "Unknown=value=with=equals\n"
                    "=empty name\n"
                    "\n"
                    "[Tail]\n"
                    "x=1");
    {
        Run run(root);
        EXPECT_EQ(run.form.edHtml->text(), "#00FF00");
        run.form.edDelphi->setText(QString::fromUtf8("line one\nline \\n two\r\u00e9"));
        run.form.lbRed->setCaption(QString::fromUtf8("caf\u00e9"));
        run.store->formDestroy();
        EXPECT_TRUE(run.errors.empty());
    }
    const QByteArray saved = readAll(path);
    const QList<QByteArray> lines = saved.split('\n');
    // Unknown lines stay byte for byte and in place; the known value is replaced
    // where it stood; new values follow the section's last line.
    EXPECT_TRUE(saved.startsWith("; a comment line\n[Other]\nkeep=me\n[main]\r\nedHtml_Text=#00FF00\n"
                                 "no equals sign here\nUnknown=value=with=equals\n=empty name\nFormVersion=0\n"))
        << saved.toStdString();
    EXPECT_TRUE(saved.endsWith("edDecimal_Text=16384255\n\n[Tail]\nx=1\n")) << saved.toStdString();
    EXPECT_TRUE(lines.contains("edDelphi_Text=\tline one\\nline \\\\n two\\r\xc3\xa9")) << saved.toStdString();

    Run next(root);
    EXPECT_EQ(next.form.edDelphi->text(), QString::fromUtf8("line one\nline \\n two\r\u00e9"));
    EXPECT_EQ(next.form.lbRed->caption(), QString::fromUtf8("caf\u00e9"));
}

TEST_F(FileMediumTest, DamagedFilesNeverStopTheStart)
{
    QByteArray garbage;
    QRandomGenerator rng(1234);
    for (int i = 0; i < 64 * 1024; ++i)
        garbage += char(rng.bounded(256));
    QByteArray malformed;
    for (int i = 0; i < 20000; ++i)
        malformed += QByteArrayLiteral("[[[ =\r==\0\xff") + QByteArray::number(i) + (i % 3 ? "\n" : "\r\n");
    const QByteArray usable =
        garbage + QByteArrayLiteral("\n[Main]\nedHtml_Text=#ABCDEF\0junk after nul\npnlColor_Color=\xff\xfe\n") + malformed;

    struct Case {
        const char *what;
        QByteArray content;
        bool readable;
    };
    const Case cases[] = {
        {"binary garbage", garbage, true},
        {"malformed lines", malformed, true},
        {"values among garbage", usable, true},
        {"larger than the cap", QByteArray(TIniFileMedium::MaxFileSize + 1, 'a'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.content);
        Run run(root);
        EXPECT_TRUE(run.form.isVisible());
        if (c.readable) {
            EXPECT_TRUE(run.errors.empty());
            EXPECT_TRUE(run.store->isRestored());
        } else {
            // Unread data must not be saved over: report it and keep the file.
            EXPECT_EQ(run.errors, std::vector<std::string>{"Failed to get data for 'FormVersion'"});
            run.store->formDestroy();
            EXPECT_EQ(readAll(path), c.content);
        }
        if (&c == &cases[2]) {
            EXPECT_EQ(run.form.edHtml->text(), "#ABCDEF");
            EXPECT_EQ(run.form.pnlColor->color(), 0);
        }
    }
}

TEST_F(FileMediumTest, UnwritablePlacesReportTheErrorAndLoseNothing)
{
    // "Orvik" is a file, so the directory cannot be made (this holds for root too).
    writeFile(root + "/Orvik", "not a directory\n");
    {
        Run run(root);
        EXPECT_TRUE(run.errors.empty());
        run.store->formDestroy();
        EXPECT_EQ(run.errors, std::vector<std::string>{"Failed to create key Main"});
        EXPECT_EQ(readAll(root + "/Orvik"), QByteArray("not a directory\n"));
    }
    QFile::remove(root + "/Orvik");

    // A directory stands where the file should be.
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    {
        Run run(root);
        EXPECT_EQ(run.errors, std::vector<std::string>{"Failed to get data for 'FormVersion'"});
        run.store->formDestroy();
        EXPECT_EQ(run.errors.size(), 1u);
        EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
    }

    // The medium itself refuses to replace it.
    TIniFileMedium medium(root);
    medium.open(kKeyPath);
    EXPECT_THROW(medium.write("Main", "FormVersion", "0"), ERegistryException);
}

TEST_F(FileMediumTest, FailedReplaceNamesTheFirstUnsavedValue)
{
    TIniFileMedium medium(root);
    medium.open(kKeyPath);
    medium.write("Main", "FormVersion", "0");
    medium.write("Main", "Flags", "0");
    // The directory vanishes and a file takes its place before the commit.
    ASSERT_TRUE(QDir(root + "/Orvik").removeRecursively());
    writeFile(root + "/Orvik", "x");
    try {
        medium.commit();
        FAIL() << "commit succeeded";
    } catch (const ERegistryException &e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'FormVersion'");
    }
    medium.close();
}

TEST_F(FileMediumTest, KilledWriterLeavesOldOrNewFileNeverAMix)
{
    writeFile(path, "[Other]\nkeep=me\n");
    QRandomGenerator rng(4321);
    for (int round = 0; round < 15; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--settings-writer", root});
        ASSERT_TRUE(child.waitForStarted());
        // Let it get through at least one save, then kill it at a random moment.
        const QByteArray before = readAll(path);
        while (readAll(path) == before && child.state() == QProcess::Running)
            QThread::msleep(1);
        QThread::usleep(rng.bounded(20000));
        child.kill();
        child.waitForFinished();

        const QByteArray data = readAll(path);
        ASSERT_TRUE(data.startsWith("[Other]\nkeep=me\n")) << "round " << round;
        TIniFileMedium medium(root);
        medium.open(kKeyPath);
        const std::optional<QString> first = medium.read("Main", "V0");
        ASSERT_TRUE(first.has_value()) << "round " << round;
        for (int i = 1; i < kWriterValues; ++i)
            ASSERT_EQ(medium.read("Main", QStringLiteral("V%1").arg(i)), first) << "round " << round << " value " << i;
        ASSERT_TRUE(data.endsWith(first->toUtf8() + "\n"));
        medium.close();
    }
    // The next save clears what the killed writers left half-written.
    TIniFileMedium medium(root);
    medium.open(kKeyPath);
    medium.write("Main", "V0", "done");
    medium.commit();
    medium.close();
    EXPECT_EQ(QDir(root + "/Orvik").entryList(QDir::Files | QDir::Hidden), QStringList{"OrvikHuevane.conf"});
}

} // namespace
