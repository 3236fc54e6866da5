// SPDX-License-Identifier: MIT
#include "flatwindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// Draws window frames in whole device pixels and helps windows with placement, fixed size and
// platform checks. DevicePixelFrame does the drawing: its constructor saves the painter and
// switches it to device coordinates, ring and fill paint there, and the destructor restores it.
// Until then, other drawing with the same painter would also land in device coordinates.
void DrawWindowFrame(QPainter &painter, const QRect &rect)
{
    DevicePixelFrame(painter, rect).ring(0, Qt::black, Qt::black);
}

void DrawWindowFrame(QWidget *window)
{
    // Qt allows a painter on a widget only during its paint event, so call this from there.
    QPainter painter(window);
    DrawWindowFrame(painter, window->rect());
}

void RepaintWithoutErase(QWidget *window)
{
    window->update();
}

void CentreOnScreen(QWidget *window, QScreen *screen)
{
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The screen's origin matters with several screens: a 400 wide window on a 1920 wide screen
    // starting at x 1920 goes to 1920 + 760 = 2680.
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
}

namespace {

// Event filter that is also a child of the window it watches, so it is deleted with it.
class FixedSizeKeeper : public QObject {
public:
    explicit FixedSizeKeeper(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::ScreenChangeInternal)
            restoreSize();
        return QObject::eventFilter(watched, event);
    }

private:
    void restoreSize()
    {
        QWindow *handle = m_window->windowHandle();
        // Equal minimum and maximum sizes mark a fixed-size window; others are left alone.
        const QSize size = m_window->minimumSize();
        if (!handle || size != m_window->maximumSize())
            return;
        // The native window's size counts: the window's logical one is
        // derived from it with the new screen's scale. Resizing the native
        // window also sends the size hints again in the new device pixels.
        if (handle->size() != size)
            handle->resize(size);
    }

    QWidget *m_window;
};

} // namespace

void KeepFixedSizeOnScreenChange(QWidget *window)
{
    window->installEventFilter(new FixedSizeKeeper(window));
}

DevicePixelFrame::DevicePixelFrame(QPainter &painter, const QRect &rect) : m_painter(painter)
{
    m_painter.save();
    m_toDevice = m_painter.deviceTransform();
    m_line = qMax(1, qRound(qAbs(m_toDevice.m11())));
    m_device = toDevice(rect);
    // Device coordinates from here on: undo everything the world and the
    // device's pixel ratio would add.
    m_painter.setWorldTransform(m_toDevice.inverted() * m_painter.worldTransform());
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

DevicePixelFrame::~DevicePixelFrame()
{
    m_painter.restore();
}

QRect DevicePixelFrame::toDevice(const QRect &r) const
{
    // Both edges rounded, so neighbouring rectangles share their edge.
    const QPointF a = m_toDevice.map(QPointF(r.left(), r.top()));
    // Uses left + width because QRect::right() is one less. At scale 1.5, x 1 to 2 becomes 2 to 3
    // and x 2 to 3 becomes 3 to 5: no gap, no overlap.
    const QPointF b = m_toDevice.map(QPointF(r.left() + r.width(), r.top() + r.height()));
    const QPoint topLeft(qRound(qMin(a.x(), b.x())), qRound(qMin(a.y(), b.y())));
    const QPoint end(qRound(qMax(a.x(), b.x())), qRound(qMax(a.y(), b.y())));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

void DevicePixelFrame::ring(int n, const QColor &topLeft, const QColor &bottomRight)
{
    // Rings are counted inwards from 0 in line thicknesses: with 2 pixel lines, ring 1 of a 20 x
    // 20 frame is 16 x 16.
    const int in = n * m_line;
    const QRect r = m_device.adjusted(in, in, -in, -in);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const int w = qMin(m_line, r.width()), h = qMin(m_line, r.height());
    m_painter.fillRect(QRect(r.left(), r.top(), r.width(), h), topLeft);
    m_painter.fillRect(QRect(r.left(), r.top(), w, r.height()), topLeft);
    // Painted last, so bottomRight wins the two corners both colours share.
    m_painter.fillRect(QRect(r.left(), r.top() + r.height() - h, r.width(), h), bottomRight);
    m_painter.fillRect(QRect(r.left() + r.width() - w, r.top(), w, r.height()), bottomRight);
}

void DevicePixelFrame::fill(const QRect &r, const QColor &color)
{
    // Takes logical coordinates, like the constructor's rectangle.
    m_painter.fillRect(toDevice(r), color);
}

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
