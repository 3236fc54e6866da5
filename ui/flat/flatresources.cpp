// SPDX-License-Identifier: MIT
#include "flatresources.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QFile>

// Q_INIT_RESOURCE must be used outside any namespace; referring to the
// resource's init function also keeps its object in the link.
static void InitHuevaneQrc()
{
    Q_INIT_RESOURCE(huevane);
}

void InitFlatResources()
{
    static const bool done = (InitHuevaneQrc(), true);
    (void)done;
}

QIcon MainIcon()
{
    InitFlatResources();
    QIcon icon;
    // Title bars and switchers draw from these; desktops take larger sizes
    // from the installed icon theme through the desktop entry. Qt sends every
    // size the window icon holds to the X server at each start, so larger
    // ones here would only slow the start down.
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/MAINICON_%1.png").arg(size), QSize(size, size));
    return icon;
}

QCursor HandCursor()
{
    InitFlatResources();
    return QCursor(QPixmap(QString::fromLatin1(HandCursorPngPath)), 13, 8);
}

namespace {

QCursor *&InstalledHandCursor()
{
    static QCursor *cursor = nullptr;
    return cursor;
}

// The cursor holds a pixmap, which must go before the GUI application does.
void DropHandCursor()
{
    delete InstalledHandCursor();
    InstalledHandCursor() = nullptr;
}

} // namespace

void InstallHandPointCursor()
{
    QCursor *&cursor = InstalledHandCursor();
    if (!cursor)
        qAddPostRoutine(DropHandCursor);
    delete cursor;
    cursor = new QCursor(HandCursor());
}

const QCursor *HandPointCursor()
{
    return InstalledHandCursor();
}

const QByteArray &ClickSoundWave()
{
    static const QByteArray wave = [] {
        InitFlatResources();
        QFile file(QString::fromLatin1(ClickSoundPath));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return wave;
}

QPixmap AboutPicture(qreal devicePixelRatio)
{
    InitFlatResources();
    if (devicePixelRatio > 1.0) {
        QPixmap picture(QString::fromLatin1(AboutPicture2xPath));
        picture.setDevicePixelRatio(2.0);
        return picture;
    }
    QPixmap picture(QString::fromLatin1(AboutPicturePath));
    if (!picture.isNull())
        picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    return picture;
}
