// SPDX-License-Identifier: MIT
#include "flathint.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <algorithm>

#include "flatfonts.h"
#include "flatpalette.h"
#include "flatwindow.h"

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

HintPlacement PlaceHintOnMonitors(QPoint pointer, QSize size, QRect primaryScreen, const QList<QRect> &monitors)
{
    QRect monitor = primaryScreen;
    if (!primaryScreen.contains(pointer)) {
        for (const QRect &m : monitors) {
            if (m.contains(pointer)) {
                monitor = m;
                break;
            }
        }
    }
    HintPlacement p = PlaceHint(pointer, size, monitor);
    if (monitor.isEmpty())
        return p;
    // Kept inside, the top-left corner first where the window is too large.
    QRect &r = p.rect;
    r.moveLeft(std::max(monitor.left(), std::min(r.left(), monitor.left() + monitor.width() - r.width())));
    r.moveTop(std::max(monitor.top(), std::min(r.top(), monitor.top() + monitor.height() - r.height())));
    return p;
}

HintPlacement PlaceHintOnScreens(QPoint pointer, QSize size)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect primaryRect = primary ? primary->geometry() : QRect();
    QList<QRect> monitors;
    for (const QScreen *s : QGuiApplication::screens())
        monitors.append(s->geometry());
    const auto place = [&](QPoint at) { return PlaceHintOnMonitors(at, size, primaryRect, monitors); };
    const HintPlacement placed = place(pointer);
    // A Wayland compositor gives all outputs one logical space (and places
    // the hint itself); only the screens of the X11 platform each have
    // coordinates of their own.
    const QScreen *home = QGuiApplication::screenAt(pointer);
    if (!home || home->geometry().contains(placed.rect.center())
        || OnWayland())
        return placed;
    const auto screens = QGuiApplication::screens();
    const bool oneScale = std::all_of(screens.begin(), screens.end(), [home](const QScreen *s) {
        return s->devicePixelRatio() == home->devicePixelRatio();
    });
    if (oneScale)
        return placed;
    // A screen's coordinates: its top-left corner in device pixels, its
    // extent in its own logical pixels. The pointer is placed
    // again in the coordinates of each screen in turn, from its device
    // pixels, until the hint lands on the screen it was placed for.
    const QPoint homeOrigin = home->geometry().topLeft();
    const QPointF device = QPointF(homeOrigin) + QPointF(pointer - homeOrigin) * home->devicePixelRatio();
    for (const QScreen *screen : screens) {
        if (screen == home)
            continue;
        const QPoint origin = screen->geometry().topLeft();
        const QPoint there = origin + ((device - QPointF(origin)) / screen->devicePixelRatio()).toPoint();
        const HintPlacement placedThere = place(there);
        if (screen->geometry().contains(placedThere.rect.center()))
            return placedThere;
    }
    return placed;
}

HintPlacement PlaceHintAroundPointer(QPoint pointer, QSize size)
{
    const QSize frame = size + QSize(HintMarginNear + HintMarginFar, HintMarginNear + HintMarginFar);
    return {QRect(pointer, frame), HintPlacement::Side::Left, HintPlacement::Corner::TopLeft,
            QRect(QPoint(HintMarginNear, HintMarginNear), size)};
}

HintPlacement HintPlacedByCompositor(const HintPlacement &asked, QPoint pointer, QRect placed)
{
    using S = HintPlacement::Side;
    using C = HintPlacement::Corner;
    const bool leftOfPointer = placed.center().x() < pointer.x();
    const bool abovePointer = placed.center().y() < pointer.y();
    HintPlacement p = asked;
    p.rect = placed;
    p.strip = leftOfPointer ? S::Right : S::Left;
    p.arrow = abovePointer ? (leftOfPointer ? C::BottomRight : C::BottomLeft)
                           : (leftOfPointer ? C::TopRight : C::TopLeft);
    return p;
}

namespace {

TFlatHint *g_style = nullptr;

const char HintTextProperty[] = "_huevane_hint";
const char HintShownProperty[] = "_huevane_hint_shown";

// The nearest widget, from w up to its window, that carries a hint text.
QWidget *HintOwner(QWidget *w)
{
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!TFlatHint::hint(w).isEmpty())
            return w;
    return nullptr;
}

// Watches the whole application: pointer entering controls, and everything
// that cancels a hint.
class HintController : public QObject {
public:
    static HintController &instance()
    {
        static auto *controller = new HintController(qApp);
        return *controller;
    }

    TFlatHintWindow *window() const { return m_window; }

    void cancel()
    {
        m_showTimer.stop();
        m_hideTimer.stop();
        m_wasShowing = false;
        if (m_window)
            m_window->hide();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
            if (auto *w = qobject_cast<QWidget *>(watched); w && !qobject_cast<TFlatHintWindow *>(w->window())) {
                m_pointer = static_cast<QEnterEvent *>(event)->globalPosition().toPoint();
                // Which widget the pointer is on is learnt from the enter and
                // leave events alone: a global position maps to the wrong
                // widget on a window straddling monitors of different scale.
                // Qt enters the ancestors first, down to the widget under the
                // pointer, and also re-enters ancestors (after a mouse grab
                // ends, for one) while the pointer stays on a child.
                if (!m_under || !w->isAncestorOf(m_under))
                    m_under = w;
                pointerOn(m_under);
            }
            break;
        case QEvent::MouseMove:
            if (qobject_cast<QWidget *>(watched))
                m_pointer = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            break;
        case QEvent::Leave:
            // Left for its parent, unless the parent's own leave follows.
            if (auto *w = qobject_cast<QWidget *>(watched); w && (w == m_under || w->isAncestorOf(m_under)))
                m_under = w->isWindow() ? nullptr : w->parentWidget();
            if (watched == m_control) {
                m_wasShowing = m_window && m_window->isVisible();
                m_showTimer.stop();
                m_hideTimer.stop();
                if (m_window)
                    m_window->hide();
                m_control = nullptr;
                // A control entered by the same pointer move gets the quick
                // show (Qt sends its Enter right after this Leave). Bare
                // window area under the pointer sends no Enter: the hint is
                // gone, so the follow-on ends once this move is handled.
                if (m_wasShowing)
                    followOnForThisMove();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (m_showTimer.isActive() || (m_window && m_window->isVisible()))
                cancel();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The timers are children, so they can be found like any other object.
    explicit HintController(QObject *parent) : QObject(parent), m_showTimer(this), m_hideTimer(this)
    {
        // Precise: Qt's default may fire up to 5% early or late, a hint then
        // hiding at 4.75 s instead of 5 s.
        m_showTimer.setTimerType(Qt::PreciseTimer);
        m_hideTimer.setTimerType(Qt::PreciseTimer);
        m_showTimer.setSingleShot(true);
        m_hideTimer.setSingleShot(true);
        m_hideTimer.setInterval(TFlatHint::HideDelayMs);
        connect(&m_showTimer, &QTimer::timeout, this, [this] { show(); });
        connect(&m_hideTimer, &QTimer::timeout, this, [this] {
            if (m_window)
                m_window->hide();
        });
        qApp->installEventFilter(this);
    }

    void followOnForThisMove()
    {
        m_wasShowing = true;
        QMetaObject::invokeMethod(this, [this] { m_wasShowing = false; }, Qt::QueuedConnection);
    }

    void pointerOn(QWidget *w)
    {
        QWidget *owner = HintOwner(w);
        // Resting where no control has a hint ends the quick follow-on, once
        // the move that left the last control is handled.
        if (owner == m_control)
            return;
        const bool quick = m_wasShowing || (m_window && m_window->isVisible());
        m_showTimer.stop();
        m_hideTimer.stop();
        if (m_window)
            m_window->hide();
        m_control = owner;
        if (owner && TFlatHint::isHintShown(owner)) {
            m_wasShowing = false;
            m_showTimer.start(quick ? TFlatHint::ReshowDelayMs : TFlatHint::ShowDelayMs);
        } else if (quick) {
            // Passing through a panel on the way to the control under the
            // pointer (its enter comes next in this move) keeps the quick
            // follow-on, until this move is handled.
            followOnForThisMove();
        }
    }

    void show()
    {
        QWidget *control = m_control;
        if (!control || !control->isVisible() || !TFlatHint::isHintShown(control))
            return;
        // The hint window lives with the control's window, so it goes when
        // that window is destroyed.
        if (!m_window || m_window->parentWidget() != control->window()) {
            delete m_window;
            m_window = new TFlatHintWindow(control->window());
        }
        // The live pointer where the platform knows it, else the last one seen.
        QPoint pointer = QCursor::pos();
        if (!QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).contains(pointer))
            pointer = m_pointer;
        // Qt on Wayland gives the pointer the cursor of every window it
        // shows, pointer above it or not: the hint wears the control's, so
        // the pointer keeps the one it has over the control.
        if (OnWayland())
            m_window->setCursor(control->cursor());
        m_window->showHint(TFlatHint::hint(control), pointer);
        m_hideTimer.start();
    }

    QPointer<QWidget> m_control;
    // The innermost widget the pointer has entered and not left.
    QPointer<QWidget> m_under;
    QPointer<TFlatHintWindow> m_window;
    QPoint m_pointer;
    QTimer m_showTimer;
    QTimer m_hideTimer;
    bool m_wasShowing = false;
};

} // namespace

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
    control->setProperty(HintTextProperty, text.isEmpty() ? QVariant() : QVariant(text));
    control->setProperty(HintShownProperty, shown && !text.isEmpty());
    if (shown && !text.isEmpty())
        HintController::instance();
}

QString TFlatHint::hint(const QWidget *control)
{
    return control ? control->property(HintTextProperty).toString() : QString();
}

bool TFlatHint::isHintShown(const QWidget *control)
{
    return control && control->property(HintShownProperty).toBool();
}

TFlatHintWindow *TFlatHint::hintWindow()
{
    return HintController::instance().window();
}

void TFlatHint::cancelHint()
{
    HintController::instance().cancel();
}

namespace {

struct HintLook {
    QColor background, border, strip, arrow, text;
    QFont font;
    int maxWidth;
};

HintLook CurrentLook()
{
    // Without a style component the pack's defaults apply.
    static QPointer<TFlatHint> fallback;
    const TFlatHint *s = TFlatHint::applicationStyle();
    if (!s) {
        if (!fallback)
            fallback = new TFlatHint(qApp);
        s = fallback;
    }
    return {FlatPaintColor(s->colorBackground()), FlatPaintColor(s->colorBorder()),
            FlatPaintColor(s->colorArrowBackground()), FlatPaintColor(s->colorArrow()),
            FlatPaintColor(s->colorText()), s->font(), s->maxHintWidth()};
}

} // namespace

TFlatHintWindow::TFlatHintWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The frame around the hint on Wayland must not be seen.
    if (OnWayland())
        setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

TFlatHintWindow::~TFlatHintWindow() = default;

QSize TFlatHintWindow::hintSize(const QString &text)
{
    const HintLook look = CurrentLook();
    const int wrap = look.maxWidth - 22;
    const QRect r = QFontMetrics(look.font).boundingRect(QRect(0, 0, wrap, 1 << 20), Qt::TextWordWrap, text);
    return QSize(r.width() + 22, r.height() + 6);
}

void TFlatHintWindow::showHint(const QString &text, QPoint pointer)
{
    m_text = text;
    m_pointer = pointer;
    if (OnWayland()) {
        m_placement = PlaceHintAroundPointer(pointer, hintSize(text));
        // Only the hint itself takes the pointer: over the transparent frame
        // it stays with the control below.
        setMask(m_placement.body);
        // Flipped or slid on either axis (xdg_positioner's constraint
        // adjustment 15), as Qt 6.4 always asks; later Qt asks only to
        // slide unless told, which pushes the hint under the pointer.
        if (!windowHandle())
            create();
        windowHandle()->setProperty("_q_waylandPopupConstraintAdjustment", 15u);
    } else {
        m_placement = PlaceHintOnScreens(pointer, hintSize(text));
    }
    setGeometry(m_placement.rect);
    update();
    show();
    raise();
}

void TFlatHintWindow::moveEvent(QMoveEvent *)
{
    // Where the compositor places the window, Qt versions that read its
    // choice report it as a move (Qt 6.4 never does): the strip and the
    // arrow turn to the side it chose.
    if (!m_placement.body.isNull() && isVisible() && geometry() != m_placement.rect) {
        m_placement = HintPlacedByCompositor(m_placement, m_pointer, geometry());
        update();
    }
}

void TFlatHintWindow::paintEvent(QPaintEvent *)
{
    const HintLook look = CurrentLook();
    QPainter p(this);
    if (!m_placement.body.isNull()) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QRect r = m_placement.body.isNull() ? rect() : m_placement.body;
    const bool left = m_placement.strip == HintPlacement::Side::Left;
    const QRect inner = r.adjusted(1, 1, -1, -1);
    const QRect strip = left ? QRect(inner.left(), inner.top(), StripWidth, inner.height())
                             : QRect(inner.right() - StripWidth + 1, inner.top(), StripWidth, inner.height());
    const QRect body = left ? inner.adjusted(StripWidth, 0, 0, 0) : inner.adjusted(0, 0, -StripWidth, 0);

    // An arrow, 8 pixels square with 2-pixel strokes, two pixels in from the
    // strip's edges, pointing into the named corner.
    using C = HintPlacement::Corner;
    const bool top = m_placement.arrow == C::TopLeft || m_placement.arrow == C::TopRight;
    const bool toLeft = m_placement.arrow == C::TopLeft || m_placement.arrow == C::BottomLeft;
    const int ax = toLeft ? strip.left() + 2 : strip.right() - 2 - 7;
    const int ay = top ? strip.top() + 2 : strip.bottom() - 2 - 7;
    const int sx = toLeft ? 1 : -1;
    const int sy = top ? 1 : -1;
    const int cx = toLeft ? ax : ax + 7; // corner pixel of the arrow box
    const int cy = top ? ay : ay + 7;
    {
        // On device pixels; the fills reach under the border, which is laid
        // over them last, so its sides are equally thick at any scale.
        DevicePixelFrame frame(p, r);
        frame.fill(left ? r.adjusted(StripWidth + 1, 0, 0, 0) : r.adjusted(0, 0, -StripWidth - 1, 0),
                   look.background);
        frame.fill(left ? QRect(r.left(), r.top(), StripWidth + 1, r.height())
                        : QRect(r.right() - StripWidth, r.top(), StripWidth + 1, r.height()),
                   look.strip);
        for (int i = 0; i < 8; ++i) {
            // Diagonal shaft, two pixels wide.
            frame.fill(QRect(cx + sx * i - (sx < 0 ? 1 : 0), cy + sy * i, 2, 1), look.arrow);
        }
        // Head: a horizontal and a vertical stroke along the corner's edges.
        frame.fill(QRect(toLeft ? cx : cx - 4, top ? cy : cy - 1, 5, 2), look.arrow);
        frame.fill(QRect(toLeft ? cx : cx - 1, top ? cy : cy - 4, 2, 5), look.arrow);
        frame.ring(0, look.border, look.border);
    }

    p.setFont(look.font);
    p.setPen(look.text);
    p.drawText(body.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
}
