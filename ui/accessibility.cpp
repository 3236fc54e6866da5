// SPDX-License-Identifier: MIT
// Accessible interfaces for the controls Qt cannot describe by itself: the
// frameless main window, the colour panel, the flat panels and title bars,
// and the About window's mail link.
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

#include <functional>
#include <string>

#include "ui/HuevaneAbout.h"
#include "ui/HuevaneMain.h"
#include "ui/HuevaneMainControls.h"
#include "ui/flat/flatpanel.h"
#include "ui/flat/flattitlebar.h"

namespace {

// Runs a press once the current event (an assistive technology's request)
// has been answered: the press may open a modal window with a loop of its own.
template <typename W, typename F> void pressLater(W *widget, F press)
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
class PressableWidget : public QAccessibleWidget {
public:
    PressableWidget(QWidget *widget, QAccessible::Role role, std::function<void(QWidget *)> press)
        : QAccessibleWidget(widget, role), m_press(std::move(press))
    {
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            pressLater(widget(), m_press);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    std::function<void(QWidget *)> m_press;
};

class ColorPanelAccessible : public PressableWidget {
public:
    explicit ColorPanelAccessible(TColorPanel *panel)
        : PressableWidget(panel, QAccessible::Button, [](QWidget *w) { emit static_cast<TColorPanel *>(w)->clicked(); })
    {
    }

    QString text(QAccessible::Text t) const override
    {
        auto *panel = static_cast<TColorPanel *>(widget());
        if (t == QAccessible::Description) {
            const QString hint = QAccessibleWidget::text(t);
            const QString colour = AccessibleColourText(panel->color());
            return hint.isEmpty() ? colour : colour + QStringLiteral(". ") + hint;
        }
        return QAccessibleWidget::text(t);
    }
};

// A label that acts as a link; its name is its text.
class LinkLabelAccessible : public PressableWidget {
public:
    LinkLabelAccessible(QLabel *label, std::function<void(QWidget *)> press)
        : PressableWidget(label, QAccessible::Link, std::move(press))
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<QLabel *>(widget())->text();
        return own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = PressableWidget::state();
        s.linked = true;
        return s;
    }
};

// The title bar groups the window's glyph buttons under its caption.
class TitlebarAccessible : public QAccessibleWidget {
public:
    explicit TitlebarAccessible(TFlatTitlebar *bar) : QAccessibleWidget(bar, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<TFlatTitlebar *>(widget())->caption();
        return own;
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("TfrmHuevaneMain"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("TColorPanel"))
        return new ColorPanelAccessible(static_cast<TColorPanel *>(widget));
    if (className == QLatin1String("TFlatPanel"))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (className == QLatin1String("TFlatTitlebar"))
        return new TitlebarAccessible(static_cast<TFlatTitlebar *>(widget));
    if (className == QLatin1String("QLabel")) {
        // Asked for while the window is still being built: known by name.
        if (qobject_cast<TfrmHuevaneAbout *>(widget->window()) && widget->objectName() == QLatin1String("Label5")) {
            return new LinkLabelAccessible(static_cast<QLabel *>(widget), [](QWidget *w) {
                if (auto *window = qobject_cast<TfrmHuevaneAbout *>(w->window()))
                    window->Label5Click();
            });
        }
    }
    return nullptr;
}

} // namespace

void InstallHuevaneAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

QString AccessibleColourText(huevane::TColor color)
{
    const huevane::TColor plain = huevane::ResolveColor(color);
    const int r = huevane::RedChannel(plain), g = huevane::GreenChannel(plain), b = huevane::BlueChannel(plain);
    // Appended piece by piece: GCC 12 takes "#" + std::string for an overlapping copy (-Wrestrict).
    std::string text = "#";
    text += huevane::FormatHex((r << 16) | (g << 8) | b, 6);
    text += ", red ";
    text += huevane::FormatDecimal(r);
    text += ", green ";
    text += huevane::FormatDecimal(g);
    text += ", blue ";
    text += huevane::FormatDecimal(b);
    return QString::fromStdString(text);
}

void NotifyAccessibleDescriptionChanged(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}
