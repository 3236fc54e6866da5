// SPDX-License-Identifier: MIT
// The key-value medium under the settings store: a key path holding sections
// of named text values. On Linux a text file (TIniFileMedium); tests use an
// in-memory one.
#pragma once

#include <QString>

#include <optional>

namespace huevane {

class TSettingsMedium {
public:
    virtual ~TSettingsMedium() = default;

    // Opens the key path for one restore or one save, creating it (empty) when
    // missing. Failing to open is no error: reads then find nothing and the
    // first write reports the failure.
    virtual void open(const QString &keyPath) = 0;

    // The value's text, or nothing when the section or the value does not
    // exist. Throws ERegistryException when the value exists but cannot be read.
    virtual std::optional<QString> read(const QString &section, const QString &name) = 0;

    // Throws ERegistryException "Failed to create key <section>" or
    // "Failed to set data for '<name>'".
    virtual void write(const QString &section, const QString &name, const QString &text) = 0;

    // Makes every write since open() durable at once. Throws
    // "Failed to set data for '<name>'" naming the first value not stored.
    virtual void commit() = 0;

    // Ends the session; writes not committed are dropped.
    virtual void close() noexcept = 0;
};

} // namespace huevane
