// SPDX-License-Identifier: MIT
// An in-memory settings medium that can fail on a chosen operation.
#pragma once

#include "settings/registryexception.h"
#include "settings/settingsmedium.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include <ostream>

// Keeps the values of one section, Main, in a vector and raises one chosen failure, so that code
// using a settings medium can be taken through its error paths. A test seeds values with set(),
// which cannot fail, and picks the failure through the public fields. read() and write() consult
// those fields and reach the stored value through find(). A write shows in reads at once; commit()
// only counts or fails. PrintTo makes GoogleTest print a QString as quoted text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

class MemoryMedium : public huevane::TSettingsMedium {
public:
    enum class Fail { None, GetData, InvalidType, CreateKey, SetData, Commit };

    struct Value {
        QString name;
        QString text;
        bool isText = true;
    };

    // Values of the one section, in the order of first writing.
    std::vector<Value> values;
    bool sectionExists = false;
    Fail failure = Fail::None;
    QString failName;   // the value name a GetData, InvalidType or SetData failure hits
    int commits = 0;

    void set(const QString &name, const QString &text, bool isText = true)
    {
        sectionExists = true;
        // A name that matches ignoring case is replaced where it stands, spelling included:
        // set("A") and then set("a") leave one entry, named "a", in its first position.
        if (Value *v = find(name)) {
            *v = {name, text, isText};
            return;
        }
        values.push_back({name, text, isText});
    }

    std::vector<std::pair<QString, QString>> pairs() const
    {
        std::vector<std::pair<QString, QString>> out;
        for (const Value &v : values)
            out.emplace_back(v.name, v.text);
        return out;
    }

    std::optional<QString> get(const QString &name)
    {
        const Value *v = find(name);
        return v ? std::optional<QString>(v->text) : std::nullopt;
    }

    void open(const QString &keyPath) override { m_keyPath = keyPath; }

    std::optional<QString> read(const QString &section, const QString &name) override
    {
        if (section != QLatin1String("Main") || !sectionExists)
            return std::nullopt;
        const Value *v = find(name);
        if (!v)
            return std::nullopt;
        // The armed failures are tested after the lookup, so one armed for a name that is not
        // stored gives nullopt instead of an error. failName is compared with exact case, unlike
        // the lookup.
        if (failure == Fail::GetData && name == failName)
            huevane::RaiseGetDataFailed(name);
        if (failure == Fail::InvalidType && name == failName)
            huevane::RaiseInvalidDataType(name);
        if (!v->isText)
            huevane::RaiseInvalidDataType(name);
        return v->text;
    }

    void write(const QString &section, const QString &name, const QString &text) override
    {
        // The section is not created when this fires: sectionExists is turned on only by set(),
        // further down.
        if (failure == Fail::CreateKey)
            huevane::RaiseCreateKeyFailed(section);
        if (failure == Fail::SetData && name == failName)
            huevane::RaiseSetDataFailed(name);
        set(name, text);
    }

    void commit() override
    {
        if (failure == Fail::Commit)
            huevane::RaiseSetDataFailed(failName);
        ++commits;
    }

    void close() noexcept override {}

    QString keyPath() const { return m_keyPath; }

private:
    Value *find(const QString &name)
    {
        for (Value &v : values) {
            if (v.name.compare(name, Qt::CaseInsensitive) == 0)
                return &v;
        }
        return nullptr;
    }

    QString m_keyPath;
};
