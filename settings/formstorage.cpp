// SPDX-License-Identifier: MIT
#include "settings/formstorage.h"

#include "core/numbers.h"

#include <QMetaProperty>
#include <QWidget>

namespace huevane {

namespace {

QMetaProperty findProperty(const QObject *object, const QString &name)
{
    const QMetaObject *meta = object->metaObject();
    // An exact name wins; otherwise the most derived declaration does, so a
    // control's own "Text" is found before its base class's "text".
    const int exact = meta->indexOfProperty(name.toLatin1().constData());
    if (exact >= 0)
        return meta->property(exact);
    // Inherited properties have the lower indexes, so counting down meets the most derived class
    // first.
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty p = meta->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    // An invalid property, which storedProperty() refuses.
    return {};
}

bool isNumber(const QMetaProperty &p)
{
    const int id = p.metaType().id();
    return id == QMetaType::Int || id == QMetaType::UInt;
}

bool isText(const QMetaProperty &p)
{
    return p.metaType().id() == QMetaType::QString;
}

QString textForm(const QObject *object, const QMetaProperty &p)
{
    const QVariant value = p.read(object);
    // Unsigned values pass through a signed 32-bit number: 4294967295 is stored as "-1".
    if (isNumber(p))
        return QString::fromStdString(FormatDecimal(std::int32_t(value.toLongLong())));
    return value.toString();
}

} // namespace

TFormStorage::TFormStorage(QObject *parent) : TFormPlacement(parent) {}

void TFormStorage::setStoredProps(const QStringList &entries)
{
    m_entries.clear();
    // The component stays null until attach() looks it up, so entries set after attach() are
    // skipped until the next one.
    for (const QString &text : entries)
        m_entries.push_back({text, nullptr, QString()});
}

QStringList TFormStorage::storedProps() const
{
    QStringList list;
    for (const Entry &e : m_entries)
        list << e.text;
    return list;
}

// Binds each "component.property" entry to a child object. Entries without a dot, with an empty
// half or with no matching child are dropped, and storedProps() no longer lists them. A null form
// empties the list.
void TFormStorage::attach(QWidget *form)
{
    std::vector<Entry> resolved;
    if (form) {
        const QList<QObject *> components = form->findChildren<QObject *>();
        for (Entry &e : m_entries) {
            const qsizetype dot = e.text.indexOf(QLatin1Char('.'));
            if (dot < 0)
                continue;
            const QString component = TrimControls(e.text.left(dot));
            // The first dot divides the entry: "edit.a.b" names property "a.b" of "edit".
            const QString property = TrimControls(e.text.mid(dot + 1));
            if (component.isEmpty() || property.isEmpty())
                continue;
            for (QObject *c : components) {
                if (c->objectName().compare(component, Qt::CaseInsensitive) == 0) {
                    resolved.push_back({e.text, c, property});
                    // When several children share a name, the first one found is taken.
                    break;
                }
            }
        }
    }
    m_entries = std::move(resolved);
    // Called last, so the entries are bound before the event filter can start a restore.
    TFormPlacement::attach(form);
}

bool TFormStorage::storedProperty(const Entry &entry, QMetaProperty &property, QString &valueName) const
{
    if (!entry.component)
        return false;
    property = findProperty(entry.component, entry.property);
    if (!property.isValid() || !(isNumber(property) || isText(property)))
        return false;
    // Built from the names as the object declares them, not as the entry spells them: "edit1.TEXT"
    // gives "Edit1_text" for an object Edit1 with a property text. Restoring and saving therefore
    // agree on the key.
    valueName = entry.component->objectName() + QLatin1Char('_') + QString::fromLatin1(property.name());
    return true;
}

void TFormStorage::restoreProperties()
{
    for (const Entry &e : m_entries) {
        QObject *object = e.component;
        QMetaProperty p;
        QString valueName;
        if (!storedProperty(e, p, valueName))
            continue;
        // Caught per entry, so one failure does not stop the entries after it.
        try {
            // The current value is the fallback, so a missing key writes back what the property
            // already holds, trimmed.
            const QString text = TrimControls(readString(valueName, textForm(object, p)));
            if (isNumber(p)) {
                std::int32_t color = 0;
                try {
                    color = ParseInteger(text.toStdString());
                } catch (const EConvertError &) {
                    // A stored text that is no number sets the property to 0, unlike a missing
                    // one, which keeps the current value.
                    color = 0;
                }
                p.write(object, QVariant(int(color)));
            } else {
                p.write(object, text);
            }
        } catch (const std::exception &) {
            // A value that cannot be read leaves its property as it was.
        }
    }
}

void TFormStorage::saveProperties()
{
    for (const Entry &e : m_entries) {
        QObject *object = e.component;
        QMetaProperty p;
        QString valueName;
        if (!storedProperty(e, p, valueName))
            continue;
        // SaveSettings() holds the medium open during this call and commits afterwards.
        writeString(valueName, TrimControls(textForm(object, p)));
    }
}

} // namespace huevane
