// SPDX-License-Identifier: MIT
// The settings medium's one error class.
#pragma once

#include "core/errors.h"

#include <QString>

namespace huevane {

// Raised when a value of the settings medium cannot be created, written or read.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// The medium's messages, built in one place.
[[noreturn]] void RaiseCreateKeyFailed(const QString &section);
[[noreturn]] void RaiseSetDataFailed(const QString &name);
[[noreturn]] void RaiseGetDataFailed(const QString &name);
[[noreturn]] void RaiseInvalidDataType(const QString &name);

} // namespace huevane
