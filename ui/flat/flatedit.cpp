// SPDX-License-Identifier: MIT
#include "flatedit.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <climits>

#include "flataccessible.h"
#include "flatfonts.h"
#include "flatpalette.h"
#include "flatwindow.h"

using huevane::TColor;

namespace {

// An edit field as a line of text. Its text attributes are one run over the
// whole text: a reader that joins the runs of a field to speak it drops the
// last character when each run is reported empty.
class FlatEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit FlatEditAccessible(TFlatEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // Each text interface is a separate base class at its own address, so the cast must come
    // before the conversion to void pointer; a plain this would point at the wrong base.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Worked out anew on each call, so it follows later changes to the enabled and read-only
    // settings.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = !editable();
        s.editable = editable();
        s.selectableText = true;
        return s;
    }

    // Only the value is replaced; it is empty unless the echo mode is Normal, which keeps a
    // password from being read out.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        // A new value for a disabled or read-only field is dropped silently.
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (editable())
            edit()->setText(text);
    }

    // Selection and cursor.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        // Without a selection, or for an index other than 0, both ends stay 0.
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    // A line edit has one selection at most, so adding one replaces the old.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        // QLineEdit wants a start and a length: 2 to 5 becomes start 2, length 3.
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

    // Text.
    QString text(int start, int end) const override
    {
        // The order is checked because mid() takes a negative length as "up to the end": 5 to 4
        // would return the rest of the text.
        return start > end ? QString() : shown().mid(start, end - start);
    }
    // Counts what shown() gives, so a hidden entry reports 0 and not its real length.
    int characterCount() const override { return int(shown().size()); }

    QRect characterRect(int offset) const override
    {
        const QString text = shown();
        // The position after the last character has no rectangle, and neither has any position in
        // a hidden entry.
        if (offset < 0 || offset >= text.size())
            return {};
        // Measured from the cursor, which knows how far the text is scrolled;
        // its rectangle is centred on it.
        const QFontMetrics metrics(edit()->font());
        // With the cursor's centre at x 50, the cursor at position 4 and characters 7 wide, the
        // character at offset 1 starts at 50 + 7 - 28 = 29.
        const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = cursor.x() + cursor.width() / 2 + metrics.horizontalAdvance(text.left(offset))
            - metrics.horizontalAdvance(text.left(edit()->cursorPosition()));
        const QRect rect(x, cursor.y(), metrics.horizontalAdvance(text.at(offset)), cursor.height());
        // Accessible rectangles are in screen coordinates.
        return QRect(edit()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        // The end is brought into view first and the start last, so the start is what stays
        // visible if the range is wider than the field. The cursor is left at start.
        edit()->setCursorPosition(end);
        edit()->setCursorPosition(start);
    }

    // The whole text has the field's one font and colours.
    QString attributes(int offset, int *start, int *end) const override
    {
        // An offset equal to the length is accepted, since the cursor can stand after the last
        // character. An empty field thus answers offset 0 with the run 0 to 0.
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *start = *end = -1;
            return {};
        }
        *start = 0;
        *end = length;
        // QFontInfo gives the font really in use, which may differ from the one requested.
        const QFontInfo font(edit()->font());
        const QPalette &palette = edit()->palette();
        auto rgb = [](const QColor &c) {
            return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
        };
        // The strings go in through a single arg() call, so a percent sign in a font name is not
        // taken for a placeholder.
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
        // Refuses negative or reversed ranges. Replacing 1 to 3 of "hello" with "XY" gives
        // "hXYlo". Going through setText also puts the cursor at the end and clears the undo
        // history.
        if (editable() && start >= 0 && start <= end)
            edit()->setText(edit()->text().replace(start, end - start, text));
    }

private:
    // The cast holds because accessibleFactory creates this interface for TFlatEdit objects only.
    TFlatEdit *edit() const { return static_cast<TFlatEdit *>(widget()); }
    bool editable() const { return edit()->isEnabled() && !edit()->isReadOnly(); }
    // What the field shows in words: nothing of a hidden entry.
    QString shown() const { return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : QString(); }
};

// Qt also asks with the names of an object's base classes, so a subclass without an interface of
// its own gets this one. Null passes the question on to other factories.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TFlatEdit"))
        return new FlatEditAccessible(static_cast<TFlatEdit *>(object));
    return nullptr;
}

} // namespace

TFlatEdit::TFlatEdit(QWidget *parent)
    : QLineEdit(parent),
      m_colorFlat(huevane::FlatWindowColor),
      m_colorFocused(huevane::FlatWindowColor),
      m_colorBorder(huevane::FlatBorderColor)
{
    InstallAccessibleFactory(accessibleFactory);
    setFont(WindowFont());
    // paintEvent draws the border itself.
    setFrame(false);
    // QLineEdit adds 2 pixels left and right and 1 top and bottom itself; the
    // rest makes up the three-pixel frame.
    setTextMargins(1, 2, 1, 2);
    // Lifts QLineEdit's default limit of 32767 characters.
    setMaxLength(INT_MAX);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    applyBackground();
}

TFlatEdit::~TFlatEdit() = default;

// Used for the border colour too, which is not in the palette; there the update() in
// applyBackground brings the repaint.
void TFlatEdit::setColorField(TColor &field, TColor color)
{
    if (field == color)
        return;
    field = color;
    applyBackground();
    emit colorsChanged();
}

void TFlatEdit::setColorFlat(TColor color) { setColorField(m_colorFlat, color); }
void TFlatEdit::setColorFocused(TColor color) { setColorField(m_colorFocused, color); }
void TFlatEdit::setColorBorder(TColor color) { setColorField(m_colorBorder, color); }

// A disabled field keeps the flat colour even with the pointer over it.
TColor TFlatEdit::backgroundColor() const
{
    if (isEnabled() && (hasFocus() || m_pointerOver))
        return m_colorFocused;
    return m_colorFlat;
}

// Must be called after anything backgroundColor() depends on has changed: focus, pointer, enabled
// state or a colour.
void TFlatEdit::applyBackground()
{
    const QColor bg = TColorToQColor(backgroundColor());
    QPalette pal = palette();
    // All three groups get the same colour, so the background does not change when the window
    // loses activation or the field is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, bg);
        pal.setColor(group, QPalette::Window, bg);
    }
    // setPalette sends a change event, so it is skipped when nothing differs.
    if (pal != palette())
        setPalette(pal);
    update();
}

void TFlatEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    applyBackground();
}

void TFlatEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    applyBackground();
}

void TFlatEdit::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    m_pointerOver = true;
    applyBackground();
}

void TFlatEdit::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    m_pointerOver = false;
    applyBackground();
}

void TFlatEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // Only this type is acted on. The palette change that applyBackground causes arrives here as
    // well and must not start it again.
    if (event->type() == QEvent::EnabledChange)
        applyBackground();
}

void TFlatEdit::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that the frame lands on top of the style's drawing.
    QLineEdit::paintEvent(event);
    QPainter p(this);
    const QRect r = rect();
    const QColor bg = TColorToQColor(backgroundColor());
    // Two rings of background keep the style's own panel drawing out of the
    // frame; the outer ring is the border.
    DevicePixelFrame frame(p, r);
    // Rings count inwards from 0 at the edge. These three fill the three pixels the text margins
    // keep free, so the frame does not cover the text.
    frame.ring(2, bg, bg);
    frame.ring(1, bg, bg);
    frame.ring(0, FlatPaintColor(m_colorBorder), FlatPaintColor(m_colorBorder));
}
