#include "flathint.h"

#include <QPainter>

#include "flatfonts.h"
#include "flatpalette.h"

HintPlacement PlaceHint(QPoint pointer, QSize size, QRect primaryScreen)
{
    const int halfX = primaryScreen.left() + primaryScreen.width() / 2;
    const int halfY = primaryScreen.top() + primaryScreen.height() / 2;
    const bool left = pointer.x() >= primaryScreen.left() && pointer.x() < halfX;
    const bool right = pointer.x() >= halfX && pointer.x() <= primaryScreen.right();
    const bool top = pointer.y() >= primaryScreen.top() && pointer.y() < halfY;
    const bool bottom = pointer.y() >= halfY && pointer.y() <= primaryScreen.bottom();
    const int x = pointer.x(), y = pointer.y(), w = size.width(), h = size.height();
    using S = HintPlacement::Side;
    using C = HintPlacement::Corner;
    if (top && left)
        return {QRect(x + 12, y + 12, w, h), S::Left, C::TopLeft};
    if (top && right)
        return {QRect(x - 5 - w, y + 5, w, h), S::Right, C::TopRight};
    if (bottom && left)
        return {QRect(x + 5, y - 5 - h, w, h), S::Left, C::BottomLeft};
    return {QRect(x - 5 - w, y - 5 - h, w, h), S::Right, C::BottomRight};
}

namespace {
TFlatHint *g_style = nullptr;
}

TFlatHint::TFlatHint(QObject *parent)
    : QObject(parent),
      m_colorBackground(huevane::FlatWhite),
      m_colorBorder(huevane::FlatBlack),
      m_colorArrowBackground(huevane::FlatHintArrowStripColor),
      m_colorArrow(huevane::FlatBlack),
      m_colorText(huevane::FlatWindowTextColor),
      m_font(WindowFont())
{
    if (!g_style)
        g_style = this;
}

TFlatHint::~TFlatHint()
{
    if (g_style == this)
        g_style = nullptr;
}

TFlatHint *TFlatHint::applicationStyle() { return g_style; }
void TFlatHint::setApplicationStyle(TFlatHint *style) { g_style = style; }

void TFlatHint::setHint(QWidget *control, const QString &text, bool shown)
{
    if (!control)
        return;
    control->setProperty("_flatHint", text);
    control->setProperty("_flatHintShown", shown && !text.isEmpty());
}

QString TFlatHint::hint(const QWidget *control)
{
    return control ? control->property("_flatHint").toString() : QString();
}

bool TFlatHint::isHintShown(const QWidget *control)
{
    return control && control->property("_flatHintShown").toBool();
}

TFlatHintWindow *TFlatHint::hintWindow() { return nullptr; }
void TFlatHint::cancelHint() {}

TFlatHintWindow::TFlatHintWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

TFlatHintWindow::~TFlatHintWindow() = default;

QSize TFlatHintWindow::hintSize(const QString &text)
{
    const TFlatHint *style = TFlatHint::applicationStyle();
    const QFont font = style ? style->font() : WindowFont();
    const int wrap = (style ? style->maxHintWidth() : 200) - 22;
    const QRect r = QFontMetrics(font).boundingRect(QRect(0, 0, wrap, 100000), Qt::TextWordWrap, text);
    return QSize(r.width() + 22, r.height() + 6);
}

void TFlatHintWindow::showHint(const QString &text, QPoint pointer)
{
    m_text = text;
    m_placement = PlaceHint(pointer, hintSize(text), QRect());
    setGeometry(m_placement.rect);
    show();
}

void TFlatHintWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
}
