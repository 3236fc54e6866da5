#include "flatwindow.h"

#include <QPainter>
#include <QScreen>
#include <QWidget>

void DrawWindowFrame(QPainter &painter, const QRect &rect)
{
    // One-pixel fills rather than a pen outline: every edge pixel stays
    // exact whatever the painter's pen or device pixel ratio.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), Qt::black);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), Qt::black);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), Qt::black);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), Qt::black);
}

void DrawWindowFrame(QWidget *window)
{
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
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
}
