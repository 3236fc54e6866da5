#include "flatwindow.h"

#include <QPainter>
#include <QWidget>

void DrawWindowFrame(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // A zero-width rectangle from fillRect keeps every edge pixel exact at
    // any pen setting or device pixel ratio.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), Qt::black);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), Qt::black);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), Qt::black);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), Qt::black);
    painter.restore();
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
