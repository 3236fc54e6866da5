// SPDX-License-Identifier: MIT
// The file medium in a temporary config directory.
#include "fakeform.h"
#include "linemodel.h"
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

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <grp.h>
#include <malloc.h>
#include <optional>
#include <sanitizer/allocator_interface.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Saves over a file of mode 0444 in a folder anyone may write, as the user
// "nobody" when started as root; returns 0 when the save was refused and the
// file is untouched.
int readOnlyChild(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--settings-read-only") != 0)
        return -1;
    if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        std::fprintf(stderr, "cannot become nobody\n");
        return 3;
    }
    const QString root = QString::fromLocal8Bit(argv[2]);
    const QString path = TIniFileMedium::filePathFor(root, kKeyPath);
    const QByteArray before = readAll(path);
    TIniFileMedium medium(root);
    medium.open(kKeyPath);
    medium.write("Main", "FormVersion", "0");
    try {
        medium.commit();
        std::fprintf(stderr, "the save replaced a read-only file\n");
        return 1;
    } catch (const ERegistryException &e) {
        if (std::strcmp(e.what(), "Failed to set data for 'FormVersion'") != 0) {
            std::fprintf(stderr, "wrong message: %s\n", e.what());
            return 1;
        }
    }
    if (readAll(path) != before || (QFileInfo(path).permissions() & QFile::WriteOwner)) {
        std::fprintf(stderr, "the file changed\n");
        return 1;
    }
    return 0;
}

int childMode(int argc, char **argv)
{
    const int code = writerChild(argc, argv);
    return code >= 0 ? code : readOnlyChild(argc, argv);
}

const bool registered = (g_settingsChildMode = childMode, true);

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


mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// What a symbolic link holds, unresolved.
QByteArray linkText(const QString &link)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return n < 0 ? QByteArray("<not a link>") : QByteArray(buffer, n);
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(FileMediumTest, NoSaveWritesAFileTheNextStartRefuses)
{
    // A notation text too large for the file: the save is refused, naming
    // it, and the previous save stays as it was.
    { Run(root).store->formDestroy(); }
    const QByteArray saved = readAll(path);
    {
        Run run(root);
        // As long as the program's own field takes.
        run.form.edDelphi->setMaxLength(INT_MAX);
        run.form.edDelphi->setText(QString(5 * 1024 * 1024, QLatin1Char('7')));
        ASSERT_EQ(run.form.edDelphi->text().size(), 5 * 1024 * 1024);
        run.store->formDestroy();
        EXPECT_EQ(run.errors, std::vector<std::string>{"Failed to set data for 'edDelphi_Text'"});
    }
    EXPECT_TRUE(readAll(path) == saved);
    {
        Run run(root);
        EXPECT_TRUE(run.errors.empty());
        EXPECT_TRUE(run.form.edDelphi->text() == "$00FA00FF");
    }

    // The limit is the reader's, to the byte: a file of exactly the largest
    // size is written and read back; one byte more is refused.
    const qsizetype fixed = QByteArray("[Main]\nV=\n").size();
    for (const qsizetype extra : {0, 1}) {
        SCOPED_TRACE(extra);
        QFile::remove(path);
        const QString text(TIniFileMedium::MaxFileSize - fixed + extra, QLatin1Char('v'));
        TIniFileMedium medium(root);
        medium.open(kKeyPath);
        if (extra) {
            EXPECT_THROW(medium.write("Main", "V", text), ERegistryException);
            medium.commit();
            EXPECT_EQ(QFileInfo(path).size(), 0);
            continue;
        }
        medium.write("Main", "V", text);
        medium.commit();
        EXPECT_EQ(QFileInfo(path).size(), TIniFileMedium::MaxFileSize);
        medium.open(kKeyPath);
        EXPECT_EQ(medium.read("Main", "V"), text);
        // Growing it by one byte through a value it already has is refused too.
        EXPECT_THROW(medium.write("Main", "V", text + 'v'), ERegistryException);
        medium.write("Main", "V", "short");
        medium.commit();
        EXPECT_EQ(readAll(path), QByteArray("[Main]\nV=short\n"));
    }
}

TEST_F(FileMediumTest, SymbolicLinksAreFollowedAndKept)
{
    const QString dotfiles = root + "/dotfiles";
    ASSERT_TRUE(QDir().mkpath(dotfiles));
    ASSERT_TRUE(QDir().mkpath(root + "/Orvik"));
    const QString real = dotfiles + "/huevane.conf";
    const QString middle = dotfiles + "/current.conf";
    struct Case {
        const char *what;
        QString link;   // what path points at
        QString middle; // a second link, or empty
        bool targetExists;
    };
    const Case cases[] = {
        {"relative link", "../dotfiles/huevane.conf", {}, true},
        {"chain of links", middle, "huevane.conf", true},
        {"dangling link", "../dotfiles/huevane.conf", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QFile::remove(real);
        QFile::remove(middle);
        if (c.targetExists)
            writeFile(real, "[Main]\nedHtml_Text=#00FF00\n");
        if (!c.middle.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.middle, middle));
        }
        ASSERT_EQ(::symlink(QFile::encodeName(c.link).constData(), QFile::encodeName(path).constData()), 0);
        {
            Run run(root);
            EXPECT_TRUE(run.errors.empty());
            EXPECT_EQ(run.form.edHtml->text(), c.targetExists ? "#00FF00" : "#FF00FA");
            // A dangling link's target is made at start, like a missing file.
            EXPECT_TRUE(QFileInfo::exists(real));
            run.form.edHtml->setText("#123456");
            run.store->formDestroy();
            EXPECT_TRUE(run.errors.empty());
        }
        // The links are as they were; the file at the end of them holds the save.
        EXPECT_EQ(linkText(path), QFile::encodeName(c.link));
        if (!c.middle.isEmpty()) {
            EXPECT_EQ(linkText(middle), QFile::encodeName(c.middle));
        }
        EXPECT_EQ(QFileInfo(path).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
        EXPECT_TRUE(readAll(real).contains("\nedHtml_Text=#123456\n")) << readAll(real).toStdString();
        EXPECT_EQ(folderEntries(root + "/Orvik"), QStringList{"OrvikHuevane.conf"});
        EXPECT_EQ(folderEntries(dotfiles).filter(".tmp-"), QStringList());
    }

    // A loop is reported at start, as an unreadable file, and nothing is saved.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(path + ".other", path));
    ASSERT_TRUE(QFile::link(path, path + ".other"));
    {
        Run run(root);
        EXPECT_EQ(run.errors, std::vector<std::string>{"Failed to get data for 'FormVersion'"});
        run.store->formDestroy();
        EXPECT_EQ(run.errors.size(), 1u);
    }
    TIniFileMedium medium(root);
    medium.open(kKeyPath);
    EXPECT_THROW(medium.write("Main", "FormVersion", "0"), ERegistryException);
    EXPECT_EQ(QFile::symLinkTarget(path), path + ".other");
    EXPECT_EQ(folderEntries(root + "/Orvik"), (QStringList{"OrvikHuevane.conf", "OrvikHuevane.conf.other"}));
}

TEST_F(FileMediumTest, ReadOnlyFileIsNotReplaced)
{
    const QByteArray content = "[Main]\nedHtml_Text=#00FF00\n";
    writeFile(path, content);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // The folder lets anyone replace the file: only the file's mode forbids it.
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/Orvik").constData(), 0777), 0);

    if (::geteuid() == 0) {
        // Root may write any file: saved, and the mode stays.
        {
            Run run(root);
            run.store->formDestroy();
            EXPECT_TRUE(run.errors.empty());
        }
        EXPECT_TRUE(readAll(path).contains("\nFormVersion=0\n"));
        EXPECT_EQ(modeOf(path), mode_t(0444));
        // The user's case, in a child that gives up root.
        writeFile(path, content);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--settings-read-only", root});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    } else {
        Run run(root);
        run.store->formDestroy();
        EXPECT_EQ(run.errors, std::vector<std::string>{"Failed to set data for 'FormVersion'"});
        EXPECT_EQ(readAll(path), content);
    }
    EXPECT_EQ(modeOf(path), mode_t(0444));
    EXPECT_EQ(folderEntries(root + "/Orvik"), QStringList{"OrvikHuevane.conf"});
}

TEST_F(FileMediumTest, ByteOrderMarkAndLineEndsAreKept)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    struct Case {
        const char *what;
        QByteArray before;
        QByteArray savedStart; // what the save leaves at the start
        const char *eol;       // the store's line end
    };
    const Case cases[] = {
        {"mark", bom + "[Main]\nedHtml_Text=#00FF00\n", bom + "[Main]\nedHtml_Text=#00FF00\nFormVersion=0\n", "\n"},
        {"mark, CR LF", bom + "[Main]\r\nedHtml_Text=#00FF00\r\n",
         bom + "[Main]\r\nedHtml_Text=#00FF00\r\nFormVersion=0\r\n", "\r\n"},
        {"CR LF, other section last without a line end", "[Main]\r\nedHtml_Text=#00FF00\r\n\r\n[Other]\r\nk=v",
         "[Main]\r\nedHtml_Text=#00FF00\r\nFormVersion=0\r\n", "\r\n"},
        {"CR LF, section added after the last line", "[Other]\r\nk=v\r\n[main]\r\nedHtml_Text=#00FF00",
         "[Other]\r\nk=v\r\n[main]\r\nedHtml_Text=#00FF00\r\nFormVersion=0\r\n", "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.before);
        {
            Run run(root);
            EXPECT_TRUE(run.errors.empty());
            EXPECT_EQ(run.form.edHtml->text(), "#00FF00");
            run.store->formDestroy();
        }
        const QByteArray saved = readAll(path);
        EXPECT_TRUE(saved.startsWith(c.savedStart)) << saved.toStdString();
        EXPECT_EQ(saved.count("[Main]") + saved.count("[main]"), 1) << saved.toStdString();
        EXPECT_TRUE(saved.contains(QByteArray("\nedDecimal_Text=16384255") + c.eol)) << saved.toStdString();
        if (std::strcmp(c.eol, "\r\n") == 0)
            EXPECT_EQ(saved.count("\n"), saved.count("\r\n")) << saved.toStdString();
        else
            EXPECT_FALSE(saved.contains('\r'));
    }
    // A section added to a CR LF file.
    writeFile(path, "[Other]\r\nk=v");
    { Run(root).store->formDestroy(); }
    const QByteArray saved = readAll(path);
    EXPECT_TRUE(saved.startsWith("[Other]\r\nk=v\r\n\r\n[Main]\r\nFormVersion=0\r\n")) << saved.toStdString();
    EXPECT_EQ(saved.count("\n"), saved.count("\r\n"));
}

TEST_F(FileMediumTest, FoldersMadeForTheFileArePrivate)
{
    const QString kept = root + "/kept";
    ASSERT_TRUE(QDir().mkpath(kept));
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0755), 0);
    const QString config = kept + "/config";
    {
        TIniFileMedium medium(config);
        medium.open(kKeyPath);
        medium.close();
    }
    EXPECT_EQ(modeOf(kept), mode_t(0755));
    EXPECT_EQ(modeOf(config), mode_t(0700));
    EXPECT_EQ(modeOf(config + "/Orvik"), mode_t(0700));

    // Made at the save when the start could not: the folder was a file then.
    ASSERT_TRUE(QDir(config).removeRecursively());
    writeFile(config, "x");
    TIniFileMedium medium(config);
    medium.open(kKeyPath);
    ASSERT_TRUE(QFile::remove(config));
    medium.write("Main", "FormVersion", "0");
    medium.commit();
    EXPECT_EQ(modeOf(config), mode_t(0700));
    EXPECT_EQ(modeOf(config + "/Orvik"), mode_t(0700));

    // An existing file keeps its mode.
    ASSERT_EQ(::chmod(QFile::encodeName(config + "/Orvik/OrvikHuevane.conf").constData(), 0640), 0);
    medium.open(kKeyPath);
    medium.write("Main", "FormVersion", "1");
    medium.commit();
    EXPECT_EQ(modeOf(config + "/Orvik/OrvikHuevane.conf"), mode_t(0640));
}

TEST_F(FileMediumTest, IndexedLookupsAndEditsMatchALineByLineSearch)
{
    // Names that match only without regard to case, some beyond ASCII
    // (the Kelvin sign folds to k), duplicates, blanks and stray lines;
    // lines with and without blanks around the name, names of about eight
    // and sixteen bytes (the lengths where reading a name changes its way),
    // "[name=" lines, which are values unless they end in ']', and lines
    // where a name is followed by more than blanks.
    const QStringList names = {"a", "A", "Bee", "bEE", QString::fromUtf8("\xC3\x84rger"),
                               QString::fromUtf8("\xC3\xA4RGER"), "k", QString::fromUtf8("\xE2\x84\xAA"),
                               "NormPos(1024x768)", "Seven_7", "EightCh8", "eightch8", "Nine_Ch_9",
                               "FifteenCharName", "FIFTEENCHARNAME", "SixteenCharNames", "sixteencharnameS",
                               QString::fromUtf8("\xE2\x84\xAA" "elvin"), "kELVIN", "At@Z[_AtoZ", "at@z[_aTOz"};
    const QStringList sections = {"Main", "MAIN", "Other", QString::fromUtf8("\xC3\x84")};
    const QList<QByteArray> ends = {"\n", "\r\n"};
    QRandomGenerator rng(2024);
    const auto pick = [&](const auto &list) { return list[qsizetype(rng.bounded(quint32(list.size())))]; };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        QByteArray data = rng.bounded(4) == 0 ? "\xEF\xBB\xBF" : "";
        const QByteArray firstEnd = pick(ends);
        const int lineCount = int(rng.bounded(30));
        for (int i = 0; i < lineCount; ++i) {
            switch (rng.bounded(11)) {
            case 0: data += " [" + pick(sections).toUtf8() + "] "; break;
            case 1: data += ""; break;
            case 2: data += " \t"; break;
            case 3: data += "=" + QByteArray::number(i); break;
            case 4: data += "stray " + QByteArray::number(i); break;
            case 5: data += "[" + pick(names).toUtf8() + "=" + QByteArray::number(i) + (rng.bounded(2) ? "]" : ""); break;
            case 6: data += pick(names).toUtf8() + "=" + QByteArray::number(i); break;
            case 7: data += pick(names).toUtf8() + "=" + QByteArray::number(i) + "                "; break;
            case 8: data += pick(names).toUtf8() + " " + QByteArray::number(i) + (rng.bounded(2) ? "=x" : ""); break;
            default: data += " " + pick(names).toUtf8() + " =" + QByteArray::number(i) + " "; break;
            }
            if (i + 1 < lineCount || rng.bounded(2))
                data += i == 0 ? firstEnd : pick(ends);
        }
        writeFile(path, data);
        LineModel model(data);
        TIniFileMedium medium(root);
        medium.open(kKeyPath);
        const int operations = 1 + int(rng.bounded(10));
        bool wrote = false;
        for (int i = 0; i < operations; ++i) {
            const QString sec = pick(sections);
            const QString name = pick(names);
            if (rng.bounded(2)) {
                ASSERT_EQ(medium.read(sec, name), model.read(sec, name)) << data.toStdString();
            } else {
                const QString text = QStringLiteral("w%1").arg(i);
                medium.write(sec, name, text);
                model.write(sec, name, text);
                wrote = true;
            }
        }
        medium.commit();
        medium.close();
        // Without a write nothing is saved, so the file stays as it was.
        const auto shown = [](const QByteArray &bytes) { return bytes.toPercentEncoding(" =[]").toStdString(); };
        ASSERT_EQ(shown(readAll(path)), shown(wrote ? model.file() : data)) << shown(data);
    }
}

TEST_F(FileMediumTest, LookupsInALargeSectionMatchALineByLineSearch)
{
    // Many lines and lookups (hash bits shared by many names, lookups
    // that stop in the middle of the section), with names repeated in other
    // letter cases and names that are missing.
    QRandomGenerator rng(7);
    QByteArray data = "[Main]\n";
    for (int i = 0; i < 10000; ++i) {
        QByteArray name = "n" + QByteArray::number(rng.bounded(4000));
        if (rng.bounded(3) == 0)
            name = name.toUpper();
        data += (rng.bounded(4) ? "" : "  ") + name + "=" + QByteArray::number(i) + "\n";
    }
    data += "[Other]\nn1=other\n";
    writeFile(path, data);
    LineModel model(data);
    TIniFileMedium medium(root);
    medium.open(kKeyPath);
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("N%1").arg(rng.bounded(5000));
        if (i % 10 == 9) {
            medium.write("Main", name, QStringLiteral("w%1").arg(i));
            model.write("Main", name, QStringLiteral("w%1").arg(i));
        } else {
            ASSERT_EQ(medium.read("Main", name), model.read("Main", name)) << name.toStdString();
        }
    }
    medium.commit();
    medium.close();
    EXPECT_TRUE(readAll(path) == model.file());
}

TEST_F(FileMediumTest, NamesThatCannotBeReadBackAreRefused)
{
    // The reader trims blanks around a name and takes a line starting with
    // "[" (after blanks) for a header, so such names would be added again at
    // every save, or read back as a section.
    const QByteArray before = "[Main]\na=1\n";
    writeFile(path, before);
    const char *refused[] = {" a", "a ", "\ta", "a\v", " [Other", "\f[Other]", "", "a=b", "a\nb", "[Other"};
    TIniFileMedium medium(root);
    medium.open(kKeyPath);
    for (const char *name : refused) {
        try {
            medium.write("Main", name, "2");
            ADD_FAILURE() << "written: '" << name << "'";
        } catch (const ERegistryException &e) {
            EXPECT_EQ(e.what(), "Failed to set data for '" + std::string(name) + "'");
        }
    }
    medium.commit();
    EXPECT_EQ(readAll(path), before);

    // Blanks inside a name are kept and read back.
    medium.write("Main", "a b", "3");
    medium.commit();
    EXPECT_EQ(readAll(path), QByteArray("[Main]\na=1\na b=3\n"));
    medium.open(kKeyPath);
    EXPECT_EQ(medium.read("Main", "A B"), QString("3"));
}

TEST_F(FileMediumTest, NamesThatAreNotUtf8MatchOnlyTheirOwnBytes)
{
    // \xFE and \xFF both decode to U+FFFD, and a decoder that skips a
    // leading byte-order mark makes "\uFEFFa" look like "a". Valid names
    // still match ignoring case, beyond ASCII too.
    writeFile(path, "\xEF\xBB\xBF[Main]\n"
                    "\xFE=fe\n"
                    "\xFF=ff\n"
                    "\xEF\xBB\xBF"
                    "a=bom\n"
                    "a=plain\n"
                    "\xC3\x84rger=umlaut\n"
                    "\xEF\xBF\xBD=replacement\n");
    struct Case {
        QString name;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {QString::fromUtf8("\xEF\xBF\xBD"), QString("replacement")},
        {"A", QString("plain")},
        {QChar(0xFEFF) + QString("A"), QString("bom")},
        {QString::fromUtf8("\xC3\xA4RGER"), QString("umlaut")},
        {QString::fromLatin1("\xFE"), std::nullopt}, // U+00FE, whose UTF-8 is not the byte FE
    };
    TIniFileMedium medium(root);
    medium.open(kKeyPath);
    for (const Case &c : cases)
        EXPECT_EQ(medium.read("Main", c.name), c.value) << c.name.toStdString();

    // A write replaces the line its name matches, and only that line.
    medium.write("Main", "A", "new");
    medium.write("Main", QString::fromUtf8("\xEF\xBF\xBD"), "new");
    medium.commit();
    EXPECT_EQ(readAll(path), QByteArray("\xEF\xBB\xBF[Main]\n"
                                        "\xFE=fe\n"
                                        "\xFF=ff\n"
                                        "\xEF\xBB\xBF"
                                        "a=bom\n"
                                        "A=new\n"
                                        "\xC3\x84rger=umlaut\n"
                                        "\xEF\xBF\xBD=new\n"));
}

// Bytes the process holds from the heap.
size_t heapBytes()
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HUEVANE_HEAP_FROM_ASAN
#endif
#endif
#if defined(HUEVANE_HEAP_FROM_ASAN) || defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

TEST_F(FileMediumTest, AnOpenFileTakesMemoryForWhatItHolds)
{
    // Not for the largest file the medium would read.
    writeFile(path, "[Main]\nedHtml_Text=#00FF00\n");
    TIniFileMedium medium(root);
    const size_t before = heapBytes();
    medium.open(kKeyPath);
    EXPECT_EQ(medium.read("Main", "edHtml_Text"), QString("#00FF00"));
    EXPECT_LT(heapBytes() - before, size_t(TIniFileMedium::MaxFileSize) / 16);
}

} // namespace
