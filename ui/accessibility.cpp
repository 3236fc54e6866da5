// SPDX-License-Identifier: MIT
// Accessible interfaces for the controls Qt cannot describe by itself: the
// frameless main window, the colour panel, the flat panels, title bars and
// edit fields, the notifications and the About window's mail link.
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

#include "ui/HuevaneAbout.h"
#include "ui/HuevaneMain.h"
#include "ui/HuevaneMainControls.h"
#include "ui/flat/flatedit.h"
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

// An edit field as a line of text. Its text attributes are one run over the
// whole text: a reader that joins the runs of a field to speak it drops the
// last character when each run is reported empty.
class FlatEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit FlatEditAccessible(TFlatEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = !editable();
        s.editable = editable();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (editable())
            edit()->setText(text);
    }

    // Selection and cursor.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

    // Text.
    QString text(int start, int end) const override
    {
        return start > end ? QString() : shown().mid(start, end - start);
    }
    int characterCount() const override { return int(shown().size()); }

    QRect characterRect(int offset) const override
    {
        const QString text = shown();
        if (offset < 0 || offset >= text.size())
            return {};
        // Measured from the cursor, which knows how far the text is scrolled;
        // its rectangle is centred on it.
        const QFontMetrics metrics(edit()->font());
        const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = cursor.x() + cursor.width() / 2 + metrics.horizontalAdvance(text.left(offset))
            - metrics.horizontalAdvance(text.left(edit()->cursorPosition()));
        const QRect rect(x, cursor.y(), metrics.horizontalAdvance(text.at(offset)), cursor.height());
        return QRect(edit()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        edit()->setCursorPosition(end);
        edit()->setCursorPosition(start);
    }

    // The whole text has the field's one font and colours.
    QString attributes(int offset, int *start, int *end) const override
    {
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *start = *end = -1;
            return {};
        }
        *start = 0;
        *end = length;
        const QFontInfo font(edit()->font());
        const QPalette &palette = edit()->palette();
        auto rgb = [](const QColor &c) {
            return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
        };
        return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;color:%5;"
                              "background-color:%6;")
            .arg(font.family(), QString::number(font.pointSizeF()),
                 font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
                 font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"),
                 rgb(palette.color(QPalette::Text)), rgb(palette.color(QPalette::Base)));
    }

    // Editing, where the field takes input.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override
    {
        if (editable() && start >= 0 && start <= end)
            edit()->setText(edit()->text().replace(start, end - start, text));
    }

private:
    TFlatEdit *edit() const { return static_cast<TFlatEdit *>(widget()); }
    bool editable() const { return edit()->isEnabled() && !edit()->isReadOnly(); }
    // What the field shows in words: nothing of a hidden entry.
    QString shown() const { return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : QString(); }
};

// A notification is read out by its text.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(TAnnouncer *announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<TAnnouncer *>(widget())->text();
        return QAccessibleWidget::text(t);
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
    if (className == QLatin1String("TFlatEdit"))
        return new FlatEditAccessible(static_cast<TFlatEdit *>(widget));
    if (className == QLatin1String("TAnnouncer"))
        return new AnnouncerAccessible(static_cast<TAnnouncer *>(widget));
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

TAnnouncer::TAnnouncer(QWidget *parent) : QWidget(parent), m_wait(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    // Hidden until the first text: nothing is announced when the window opens.
    hide();
    m_wait->setSingleShot(true);
    m_wait->setInterval(ActivationWait);
    connect(m_wait, &QTimer::timeout, this, &TAnnouncer::appearPending);
}

void TAnnouncer::announce(const QString &text)
{
    m_text = text;
    if (window()->isActiveWindow()) {
        m_pending = false;
        m_wait->stop();
        appear();
        return;
    }
    if (!m_pending)
        window()->installEventFilter(this);
    m_pending = true;
    m_wait->start();
}

bool TAnnouncer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::WindowActivate && m_pending) {
        m_wait->stop();
        // After the activation's own events, which readers answer first.
        QMetaObject::invokeMethod(this, &TAnnouncer::appearPending, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TAnnouncer::appearPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    window()->removeEventFilter(this);
    appear();
}

void TAnnouncer::appear()
{
    // Readers speak a notification when it starts showing.
    hide();
    show();
}
