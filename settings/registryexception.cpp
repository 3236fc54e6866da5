// SPDX-License-Identifier: MIT
#include "settings/registryexception.h"

namespace huevane {

// Builds each registry error text from the key or value name and throws it as one exception type.
// The name is converted with toStdString(), so it goes into the message as UTF-8.
void RaiseCreateKeyFailed(const QString &section)
{
    throw ERegistryException("Failed to create key " + section.toStdString());
}

void RaiseSetDataFailed(const QString &name)
{
    throw ERegistryException("Failed to set data for '" + name.toStdString() + "'");
}

void RaiseGetDataFailed(const QString &name)
{
    throw ERegistryException("Failed to get data for '" + name.toStdString() + "'");
}

void RaiseInvalidDataType(const QString &name)
{
    throw ERegistryException("Invalid data type for '" + name.toStdString() + "'");
}

} // namespace huevane
