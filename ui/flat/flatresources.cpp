#include "flatresources.h"

void InitFlatResources() {}
QIcon MainIcon() { return QIcon(); }
QCursor HandCursor() { return QCursor(Qt::PointingHandCursor); }
const QByteArray &ClickSoundWave()
{
    static const QByteArray empty;
    return empty;
}
QPixmap AboutPicture() { return QPixmap(); }
