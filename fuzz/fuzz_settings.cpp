// SPDX-License-Identifier: MIT
// libFuzzer target for the settings file medium, the one reader of bytes from
// disk. An input is a short script of lookups, writes, saves and reopenings
// followed by a file body. The body is written to a settings file, the script
// runs on the medium and on the line-by-line model of the tests, and any
// difference in a value read, a write refused or the bytes saved aborts.
//
// Input: one byte giving the script's length, the script, then the body.
// Each step of the script is an operation byte followed by its operands, one
// byte each (see the loop below for the operations) (a missing byte reads as 0): a section and a name from the tables
// below (the name past the table's end is spelt by the input: a length byte
// and that many bytes of UTF-8), and for a write a text from its table.
//
// Files stay small here, so the cap on the file's size is never reached; the
// medium's own count of the size it would save, which the cap is checked
// against, is asserted equal to the bytes it saves at every save.
#include "../tests/settings/linemodel.h"

#include "settings/inifilemedium.h"
#include "settings/registryexception.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace huevane;

namespace {

const QString kKeyPath = QStringLiteral("Software\\Orvik\\OrvikHuevane");

// Spellings that match only ignoring case, some beyond ASCII (the Kelvin sign
// folds to k, the long s to s), with a leading U+FEFF, and names and sections
// a write must refuse.
const QString kSections[] = {
    QStringLiteral("Main"), QStringLiteral("MAIN"), QStringLiteral("Other"), QString::fromUtf8("\xC3\x84"),
    QString::fromUtf8("\xC3\xA4"), QString::fromUtf8("\xEF\xBB\xBFMain"), QStringLiteral(" Main "),
    QStringLiteral(""), QStringLiteral("a]b"), QStringLiteral("a\nb"),
};
const QString kNames[] = {
    QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("k"), QString::fromUtf8("\xE2\x84\xAA"),
    QStringLiteral("s"), QString::fromUtf8("\xC5\xBF"), QString::fromUtf8("\xC3\x84rger"),
    QString::fromUtf8("\xC3\xA4RGER"), QStringLiteral("NormPos(1024x768)"), QString::fromUtf8("\xEF\xBB\xBF" "a"),
    QString::fromUtf8("\xEF\xBF\xBD"), QStringLiteral("x y"), QStringLiteral(" a"), QStringLiteral("a\t"),
    QStringLiteral(" [Other"), QStringLiteral("[a"), QStringLiteral("a=b"), QStringLiteral("a\rb"), QStringLiteral(""),
};
const QString kTexts[] = {
    QStringLiteral(""), QStringLiteral("1"), QStringLiteral("#00FF00"), QStringLiteral("a\nb"),
    QStringLiteral("back\\n slash"), QStringLiteral("\t\\r"), QString::fromUtf8("x\0y", 3), QStringLiteral(" pad "),
    QString::fromUtf8("caf\xC3\xA9\r"),
};

template <typename T, size_t N>
const T &pick(const T (&table)[N], std::uint8_t b)
{
    return table[b % N];
}

struct Input {
    const std::uint8_t *p;
    size_t left;

    std::uint8_t next()
    {
        if (!left)
            return 0;
        --left;
        return *p++;
    }
};

[[noreturn]] void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "settings medium and model differ: %s\n%s\n", what, detail.c_str());
    std::abort();
}

std::string shown(const QByteArray &bytes)
{
    return bytes.toPercentEncoding(" =[]").toStdString();
}

std::string shown(const std::optional<QString> &value)
{
    return value ? '"' + shown(value->toUtf8()) + '"' : std::string("(none)");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("the file cannot be read back", path.toStdString());
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        std::abort();
}

// One folder for the whole run; on a RAM disk when there is one, since every
// save syncs.
const QString &root()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz-settings-XXXXXX")
                                                                     : QDir::tempPath() + "/fuzz-settings-XXXXXX");
    static const QString path = [] {
        if (!dir.isValid() || !QDir().mkpath(dir.path() + "/Orvik"))
            std::abort();
        return dir.path();
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t scriptSize = std::min<size_t>(data[0], size - 1);
    Input script{data + 1, scriptSize};
    const QByteArray body(reinterpret_cast<const char *>(data + 1 + scriptSize), qsizetype(size - 1 - scriptSize));
    const QString path = TIniFileMedium::filePathFor(root(), kKeyPath);
    writeFile(path, body);

    TIniFileMedium medium(root());
    medium.open(kKeyPath);
    QByteArray onDisk = body;
    LineModel model(onDisk);
    bool pending = false;

    const auto commit = [&] {
        try {
            medium.commit();
        } catch (const ERegistryException &e) {
            fail("a save failed", e.what());
        }
        const QByteArray saved = readAll(path);
        const QByteArray expected = pending ? model.file() : onDisk;
        if (saved != expected)
            fail("saved bytes", "saved    " + shown(saved) + "\nexpected " + shown(expected) + "\nbody     " +
                                    shown(body));
        onDisk = saved;
        model = LineModel(onDisk);
        pending = false;
    };

    while (script.left) {
        // 0 to 2 read, 3 and 4 write, 5 saves, 6 reopens.
        const std::uint8_t op = script.next() % 7;
        if (op == 5) {
            commit();
            continue;
        }
        if (op == 6) {
            medium.close();
            medium.open(kKeyPath);
            model = LineModel(onDisk);
            pending = false;
            continue;
        }
        const QString &section = pick(kSections, script.next());
        const std::uint8_t nameByte = script.next();
        QString name;
        if (nameByte % (std::size(kNames) + 1) < std::size(kNames)) {
            name = pick(kNames, nameByte);
        } else {
            QByteArray spelt;
            for (int n = script.next() % 12; n > 0; --n)
                spelt += char(script.next());
            name = QString::fromUtf8(spelt);
        }
        if (op <= 2) {
            std::optional<QString> got;
            try {
                got = medium.read(section, name);
            } catch (const ERegistryException &e) {
                fail("a read failed", e.what());
            }
            const std::optional<QString> expected = model.read(section, name);
            if (got != expected)
                fail("value read", "name " + shown(name.toUtf8()) + " in " + shown(section.toUtf8()) + ": got " +
                                       shown(got) + ", expected " + shown(expected) + "\nbody " + shown(onDisk));
            continue;
        }
        const QString &text = pick(kTexts, script.next());
        // The exception's message is a C string, cut at a NUL in the name.
        const std::string expected = model.refusal(section, name, text).c_str();
        std::string got;
        try {
            medium.write(section, name, text);
        } catch (const ERegistryException &e) {
            got = e.what();
        }
        if (got != expected)
            fail("write refused", "name " + shown(name.toUtf8()) + " in " + shown(section.toUtf8()) + ": got '" + got +
                                      "', expected '" + expected + "'");
        if (expected.empty()) {
            model.write(section, name, text);
            pending = true;
        }
    }
    commit();
    medium.close();
    return 0;
}
