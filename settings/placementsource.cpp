// SPDX-License-Identifier: MIT
#include "settings/placementsource.h"

#include "settings/workareas.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace huevane {

namespace {

TRect fromQRect(const QRect &r)
{
    // Built from x plus width because QRect::right() is one less than the exclusive edge TRect
    // needs: x 10 and width 100 give 110, not 109.
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

} // namespace

TWidgetPlacement::TWidgetPlacement(QWidget *window, QString titleBarName)
    : m_window(window), m_titleBarName(std::move(titleBarName))
{
    // Read once, at start-up, like the rest of the application's metrics.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the figure falls back to 96. It is not refreshed later, unlike
    // screenSize(), which asks for the screen on each call.
    m_pixelsPerInch = screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
}

QSize TWidgetPlacement::screenSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

int TWidgetPlacement::pixelsPerInch() const
{
    return m_pixelsPerInch;
}

TWindowPlacement TWidgetPlacement::placement() const
{
    TWindowPlacement p;
    p.flags = m_flags;
    p.minPosition = m_minPosition;
    p.maxPosition = m_maxPosition;
    // Once the window is destroyed, the record still carries the kept flags and positions, with a
    // normal show state and an empty rectangle.
    if (!m_window)
        return p;
    const Qt::WindowStates state = m_window->windowState();
    // Minimised is tested first, so a window both minimised and maximised is recorded as
    // minimised. A full-screen one counts as normal.
    p.showCmd = state & Qt::WindowMinimized   ? SW_SHOWMINIMIZED
                : state & Qt::WindowMaximized ? SW_SHOWMAXIMIZED
                                              : SW_SHOWNORMAL;
    const QRect normal = m_window->normalGeometry();
    QRect rect = (state & kNotNormal) && normal.isValid() ? normal : m_window->frameGeometry();
    // A window of fixed size is stored at that size, in logical pixels: the
    // size the window system reports keeps the old screen's device pixels
    // for a while after a move to a screen of another scale.
    const QSize fixed = m_window->minimumSize();
    // Equal minimum and maximum sizes mark a fixed window. The frame's margins are added back:
    // fixed 400x300 with a frame of 408x330 around a 400x300 widget is stored as 408x330.
    if (fixed == m_window->maximumSize())
        rect.setSize(fixed + (m_window->frameGeometry().size() - m_window->size()));
    p.normalPosition = fromQRect(rect);
    return p;
}

void TWidgetPlacement::setPlacement(const TWindowPlacement &placement)
{
    m_flags = placement.flags;
    m_minPosition = placement.minPosition;
    m_maxPosition = placement.maxPosition;
    // The show state is not applied here; setMaximized() and postMinimize() change it.
    if (m_window && !(m_window->windowState() & kNotNormal))
        m_window->move(placement.normalPosition.left, placement.normalPosition.top);
}

TRect TWidgetPlacement::windowBounds() const
{
    return m_window ? fromQRect(m_window->frameGeometry()) : TRect{};
}

bool TWidgetPlacement::isVisible() const
{
    return m_window && m_window->isVisible();
}

bool TWidgetPlacement::isApplicationMinimized() const
{
    return m_window && m_window->isMinimized();
}

void TWidgetPlacement::postMinimize()
{
    // The window is also the timer's context object, so the call is dropped if the window is
    // destroyed before the event loop runs it.
    if (QWidget *w = m_window)
        QTimer::singleShot(0, w, [w] { w->showMinimized(); });
}

void TWidgetPlacement::setMaximized(bool maximized)
{
    if (!m_window)
        return;
    const Qt::WindowStates state = m_window->windowState();
    // Both flags are cleared first, so passing false also restores a minimised window, while full
    // screen is left as it was.
    const Qt::WindowStates wanted =
        (state & ~(Qt::WindowMaximized | Qt::WindowMinimized)) | (maximized ? Qt::WindowMaximized : Qt::WindowNoState);
    if (wanted != state)
        m_window->setWindowState(wanted);
}

bool TWidgetPlacement::isReachable(const TRect &rect) const
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    // Compared in 64 bits: QRect::intersects misjudges a left or top edge at INT_MIN.
    qint64 left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    qint64 grip = 1;
    bool wholeHeight = false;
    const QWidget *bar = m_window && !m_titleBarName.isEmpty()
                             ? m_window->findChild<QWidget *>(m_titleBarName)
                             : nullptr;
    // A bar not found or without a size leaves the whole rectangle to be tested, where one shared
    // pixel is enough.
    if (bar && bar->width() > 0 && bar->height() > 0) {
        const QPoint at = bar->mapTo(m_window.data(), QPoint(0, 0));
        left += at.x();
        top += at.y();
        right = left + bar->width();
        bottom = top + bar->height();
        grip = std::min<qint64>(TitleBarGrip, bar->width());
        wholeHeight = true;
    }
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect a = ScreenWorkArea(screen);
        const qint64 aRight = qint64(a.x()) + a.width();
        const qint64 aBottom = qint64(a.y()) + a.height();
        // Negative when the two do not meet, which the grip of at least 1 rejects. With a work
        // area from 0 to 1920, a 600 wide bar at 1850 shows 70 pixels and fails a grip of 100; at
        // 1800 it shows 120 and passes.
        const qint64 across = std::min(right, aRight) - std::max(left, qint64(a.x()));
        const bool rows = wholeHeight ? top >= a.y() && bottom <= aBottom : top < aBottom && a.y() < bottom;
        // One screen must meet both conditions alone; widths visible on neighbouring screens are
        // not added up.
        if (across >= grip && rows)
            return true;
    }
    return false;
}

} // namespace huevane
