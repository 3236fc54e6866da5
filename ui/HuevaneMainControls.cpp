// SPDX-License-Identifier: MIT
// Caption label, colour panel and colour dialog component.
#include "ui/HuevaneMainControls.h"

#include "ui/accessibility.h"
#include "ui/flat/flataccessible.h"
#include "ui/flat/flatfonts.h"
#include "ui/flat/flatpalette.h"
#include "ui/flat/flatwindow.h"
#include "ui/portalcolorpicker.h"
#include "settings/qtprojectsettings.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The panel is a button that opens the colour dialog; its description starts
// with the colour it shows.
class ColorPanelAccessible : public TPressableAccessible {
public:
    explicit ColorPanelAccessible(TColorPanel *panel)
        : TPressableAccessible(panel, QAccessible::Button,
                               [](QWidget *w) { emit static_cast<TColorPanel *>(w)->clicked(); })
    {
    }

    // The description is built afresh on each request, so it follows the panel's current colour. A
    // hint is joined after the colour with ". ", as in "<colour>. Browse For Colors"; with no hint
    // the colour stands alone.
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

QAccessibleInterface *colorPanelFactory(const QString &className, QObject *object)
{
    // Returning null for another class name leaves Qt free to ask the other installed factories.
    if (className == QLatin1String("TColorPanel"))
        return new ColorPanelAccessible(static_cast<TColorPanel *>(object));
    return nullptr;
}

} // namespace

TCaptionLabel::TCaptionLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
}

void TCaptionLabel::setCaption(const QString &caption)
{
    // An unchanged caption neither resizes the label nor emits the signal, so a caller that
    // changes the font afterwards must call adjustSize() itself, as createControl does.
    if (caption == text())
        return;
    setText(caption);
    adjustSize();
    emit captionChanged(caption);
}

TColorPanel::TColorPanel(QWidget *parent) : QWidget(parent)
{
    InstallAccessibleFactory(colorPanelFactory);
    setFocusPolicy(Qt::NoFocus);
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TColorPanel::setColor(huevane::TColor color)
{
    // Returning early on an equal colour means colorChanged reports real changes only, and
    // listeners such as the screen reader notice stay quiet otherwise.
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit colorChanged(color);
}

void TColorPanel::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    update();
}

void TColorPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, TColorToQColor(m_color));
    // The outer bevel is a one-pixel space; the inner one is lowered.
    const QRect inner = r.adjusted(1, 1, -1, -1);
    DevicePixelFrame(p, r).ring(1, FlatPaintColor(static_cast<huevane::TColor>(0x80000010u)),
                                FlatPaintColor(static_cast<huevane::TColor>(0x80000014u)));
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

void TColorPanel::mousePressEvent(QMouseEvent *event)
{
    // Remembers that the press began on this panel; a release without it is ignored.
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void TColorPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    // Cleared before the position is tested, so dragging off the panel and letting go cancels the
    // click and leaves nothing pending.
    m_pressed = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

TColorDialogComponent::TColorDialogComponent(QObject *parent) : QObject(parent)
{
    m_custom.fill(qRgb(255, 255, 255));
}

bool TColorDialogComponent::Execute(QWidget *owner)
{
    // Has to come before the first QColorDialog call, because Qt loads custom colours from its own
    // settings when it first uses their table.
    IsolateQtProjectSettings();
    // Qt keeps the dialog's custom colours in one static table: hand ours in.
    for (int i = 0; i < CustomColorCount; ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgb(m_custom[size_t(i)]));

    QColorDialog dialog(owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    dialog.setOption(QColorDialog::ShowAlphaChannel, false);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The stored colour may be a system colour with the high bit set, so it is resolved to a plain
    // one before QColor sees it.
    dialog.setCurrentColor(TColorToQColor(huevane::ResolveColor(m_color)));
    TPortalColorPicker::attach(&dialog);
    // On cancel, custom colours edited in the dialog remain in Qt's table only; the loop above
    // overwrites them at the next call.
    if (dialog.exec() != QDialog::Accepted)
        return false;

    for (int i = 0; i < CustomColorCount; ++i)
        m_custom[size_t(i)] = QColorDialog::customColor(i).rgb();
    m_color = QColorToTColor(dialog.selectedColor());
    return true;
}
