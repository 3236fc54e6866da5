// SPDX-License-Identifier: MIT
// Settings file benchmark: a restore and a save of the store's own small file
// and of a settings file of about 4 MiB, each beside plain file I/O on the
// same bytes in the same run.
//
// The restore opens the file and reads the store's values (the names a start
// asks for, in the same order); the baseline opens and reads the file with
// read(2). The save writes the store's twenty values and commits; the
// baseline writes the same bytes with write(2) and fsync(2), since a save
// makes its file durable before it replaces the old one. Each figure is the
// median of several runs.
//
// Three files: "own file" is what the store itself writes (its twenty values
// and a few lines of another section), timed over many rounds since each
// takes microseconds; "values first" holds the store's values at the top of [Main]
// and some 700 000 other values after them (lookups stop early); "values
// last" puts the other values first and asks for one name the file lacks (a
// start at a screen size never saved), so the whole section is indexed.
#include "settings/inifilemedium.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace huevane;

namespace {

const QString kKeyPath = QStringLiteral("Software\\Orvik\\OrvikHuevane");
constexpr int kRuns = 11;
// Rounds per timed run of the small file, so a run lasts long enough to time.
constexpr int kSmallRounds = 500;

const QStringList &placementReads()
{
    static const QStringList names = {"FormVersion", "Flags", "MinMaxPos(1024x768)", "NormPos(1024x768)",
                                      "PixelsPerInch", "ShowCmd"};
    return names;
}

const QStringList &propertyNames()
{
    static const QStringList names = {"pnlColor_Color",   "ColorDialog1_Color", "lbRed_Caption",
                                      "lbBlue_Caption",   "lbGreen_Caption",    "edRed_ColorFlat",
                                      "edGreen_ColorFlat", "edBlue_ColorFlat",  "edDelphi_Text",
                                      "edHtml_Text",      "edDecimal_Text"};
    return names;
}

// The twenty values of a save, in the order the store writes them.
std::vector<std::pair<QString, QString>> savedValues()
{
    std::vector<std::pair<QString, QString>> v = {
        {"FormVersion", "0"}, {"Flags", "0"}, {"ShowCmd", "1"}, {"PixelsPerInch", "96"},
        {"MinMaxPos(1024x768)", "-1,-1,0,0"}, {"MinMaxPos", "-1,-1,0,0"},
        {"NormPos(1024x768)", "258,296,765,471"}, {"NormPos", "258,296,765,471"}, {"Visible", "1"}};
    for (const QString &name : propertyNames())
        v.emplace_back(name, QStringLiteral("16384255"));
    return v;
}

QByteArray otherLines()
{
    // Distinct four-character names, about 6 bytes a line.
    QByteArray out;
    const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char name[7] = {0, 0, 0, 0, '=', '\n', 0};
    for (int i = 0; out.size() < 4 * 1024 * 1024 - 64 * 1024; ++i) {
        int n = i;
        for (int d = 3; d >= 0; --d, n /= 36)
            name[d] = digits[n % 36];
        out.append(name, 6);
    }
    return out;
}

enum class Layout { OwnFile, ValuesFirst, ValuesLast };

QByteArray settingsFile(Layout layout)
{
    QByteArray values;
    for (const auto &[name, text] : savedValues())
        values += name.toUtf8() + '=' + text.toUtf8() + '\n';
    if (layout == Layout::OwnFile)
        return "[Main]\n" + values + "\n[Other]\n; kept by the store\nkey=value\n";
    const QByteArray others = otherLines();
    return "[Main]\n" + (layout == Layout::ValuesFirst ? values + others : others + values);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median time of one round, of runs of the given number of rounds.
double timeOf(int rounds, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r)
            run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                        rounds);
    }
    return median(times);
}

bool writeFile(const QByteArray &path, const QByteArray &data, bool sync)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size() && (!sync || ::fsync(fd) == 0);
    return ::close(fd) == 0 && ok;
}

// The whole file, read with read(2) into a buffer of the file's size.
QByteArray readFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (ssize_t n; got < data.size() && (n = ::read(fd, data.data() + got, size_t(data.size() - got))) > 0;)
        got += n;
    ::close(fd);
    data.truncate(got);
    return data;
}

int measure(const char *what, Layout layout)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QString root = dir.path();
    const QByteArray path = QFile::encodeName(TIniFileMedium::filePathFor(root, kKeyPath));
    const QByteArray plain = QFile::encodeName(root) + "/plain.conf";
    const QByteArray content = settingsFile(layout);
    const int rounds = layout == Layout::OwnFile ? kSmallRounds : 1;
    TIniFileMedium medium(root);
    medium.open(kKeyPath);
    medium.close();
    if (!writeFile(path, content, false) || !writeFile(plain, content, false)) {
        std::fprintf(stderr, "cannot write the files\n");
        return 1;
    }

    QStringList reads = placementReads();
    if (layout == Layout::ValuesLast)
        reads.insert(3, QStringLiteral("NormPos(1280x1024)"));
    reads += propertyNames();
    int found = 0;
    const double restore = timeOf(rounds, [&] {
        medium.open(kKeyPath);
        for (const QString &name : reads)
            found += medium.read("Main", name).has_value();
        medium.close();
    });
    qsizetype bytes = 0;
    const double read = timeOf(rounds, [&] { bytes += readFile(plain).size(); });

    const auto values = savedValues();
    const double save = timeOf(rounds, [&] {
        medium.open(kKeyPath);
        for (const auto &[name, text] : values)
            medium.write("Main", name, text);
        medium.commit();
        medium.close();
    });
    const QByteArray saved = readFile(path);
    const double write = timeOf(rounds, [&] { writeFile(plain, saved, true); });
    const double writeUnsynced = timeOf(rounds, [&] { writeFile(plain, saved, false); });

    const int runs = kRuns * rounds;
    if (found != runs * int(placementReads().size() + propertyNames().size()) || bytes != runs * content.size() ||
        saved != content) {
        std::fprintf(stderr, "%s: the runs did not do their work\n", what);
        return 1;
    }
    std::printf("%-13s %8.2f MiB %8d lines\n", what, content.size() / 1048576.0, int(content.count('\n')));
    std::printf("  restore %9.3f ms   read(2)          %9.3f ms   ratio %6.2f\n", restore, read, restore / read);
    std::printf("  save    %9.3f ms   write(2)+fsync   %9.3f ms   ratio %6.2f\n", save, write, save / write);
    std::printf("  (save beside write(2) without fsync: %.3f ms, ratio %.2f)\n", writeUnsynced, save / writeUnsynced);
    return 0;
}

} // namespace

int main()
{
    std::printf("settings file: median of %d runs each; goal: ratio at most 3\n", kRuns);
    return measure("own file", Layout::OwnFile) | measure("values first", Layout::ValuesFirst) |
           measure("values last", Layout::ValuesLast);
}
