// SPDX-License-Identifier: MIT
// TFormStorage: TFormPlacement plus a list of control properties
// ("component.Property") restored and saved after the placement.
#pragma once

#include "settings/formplacement.h"

#include <QMetaProperty>
#include <QStringList>

#include <vector>

namespace huevane {

// Components are found by objectName among the window's descendants and
// properties through the meta-object, both without regard to letter case.
// int properties are stored as signed decimal colour numbers, QString
// properties as text trimmed of characters 0 to 32. The value name is the
// component's name, "_" and the property's declared name.
class TFormStorage : public TFormPlacement {
    Q_OBJECT
public:
    explicit TFormStorage(QObject *parent = nullptr);

    // Set before attach(); attach() drops entries that name no component.
    void setStoredProps(const QStringList &entries);
    QStringList storedProps() const;

    // Resolves the list against the window's components, then hooks the window.
    void attach(QWidget *form) override;

protected:
    void restoreProperties() override;
    void saveProperties() override;

private:
    struct Entry {
        QString text;
        QPointer<QObject> component;
        QString property;
    };
    // The entry's property and value name; false when it has none to store.
    bool storedProperty(const Entry &entry, QMetaProperty &property, QString &valueName) const;

    std::vector<Entry> m_entries;
};

} // namespace huevane
