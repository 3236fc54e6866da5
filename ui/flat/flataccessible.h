// SPDX-License-Identifier: MIT
// The pieces the controls' accessible interfaces share. Each control class
// brings its own interface, found by its class name alone. Nothing here
// changes how a control looks or behaves under the mouse and keyboard.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <functional>
#include <set>

// Installs an accessible interface factory once, however often it is called:
// a control installs its class's factory as it is created, before anything
// can ask for its interface.
inline void InstallAccessibleFactory(QAccessible::InterfaceFactory factory)
{
    static std::set<QAccessible::InterfaceFactory> installed;
    if (installed.insert(factory).second)
        QAccessible::installFactory(factory);
}

// Runs a press once the current event (an assistive technology's request)
// has been answered: the press may open a modal window with a loop of its own.
template <typename W, typename F> void PressLater(W *widget, F press)
{
    QPointer<W> guard(widget);
    QMetaObject::invokeMethod(
        widget, [guard, press] {
            if (guard)
                press(guard.data());
        },
        Qt::QueuedConnection);
}

// A widget whose one action is to press it.
class TPressableAccessible : public QAccessibleWidget {
public:
    TPressableAccessible(QWidget *widget, QAccessible::Role role, std::function<void(QWidget *)> press)
        : QAccessibleWidget(widget, role), m_press(std::move(press))
    {
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            PressLater(widget(), m_press);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    std::function<void(QWidget *)> m_press;
};
