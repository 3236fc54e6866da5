// SPDX-License-Identifier: MIT
// The committed resource files: sizes, bit depths, hot spot, sound format,
// and the loaders built on them.
#include <QBitmap>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

#include "ui/flat/flatresources.h"

namespace {

// The resources are registered before the path is opened. A file that cannot be opened comes back
// empty, which the size or signature check at the top of each test catches before a byte is
// indexed.
QByteArray Read(const char *path)
{
    InitFlatResources();
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads at any alignment but checks no bounds: the caller makes sure that the bytes from at
// onwards exist.
quint16 U16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

} // namespace

// Most tests here work in two steps: they check the raw bytes at fixed header offsets, then what
// the loader makes of the same file. A replaced resource and a changed loader therefore fail at
// different lines.
class FlatResourcesTest : public QObject {
    Q_OBJECT
private slots:
    void iconHasThree24BitImagesAndTheWindowIconTheSmallSizes()
    {
        const QByteArray ico = Read(MainIconPath);
        // A 6-byte header and three 16-byte directory entries, 54 bytes, with image data after
        // them.
        QVERIFY(ico.size() > 6 + 3 * 16);
        QCOMPARE(U16(ico, 2), quint16(1)); // icon
        QCOMPARE(U16(ico, 4), quint16(3));
        const int sizes[] = {16, 32, 48};
        for (int i = 0; i < 3; ++i) {
            // Entries start at 6, 22 and 38. Within one, width and height are single bytes at 0
            // and 1, the bit depth is at 6 and the image offset at 12.
            const int e = 6 + 16 * i;
            QCOMPARE(int(quint8(ico[e])), sizes[i]);
            QCOMPARE(int(quint8(ico[e + 1])), sizes[i]);
            QCOMPARE(U16(ico, e + 6), quint16(24));
            const quint32 offset = U32(ico, e + 12);
            // The 40-byte bitmap header has to lie inside the file before its fields at 8 and 14
            // are read.
            QVERIFY(offset + 40 <= quint32(ico.size()));
            QCOMPARE(U16(ico, int(offset) + 14), quint16(24)); // BITMAPINFOHEADER bit count
            QCOMPARE(int(U32(ico, int(offset) + 8)), 2 * sizes[i]); // colour + mask rows
        }
        const QIcon icon = MainIcon();
        // Larger sizes come from the icon theme; each one here costs at start.
        const QList<QSize> drawn = {{16, 16}, {32, 32}, {48, 48}};
        QCOMPARE(icon.availableSizes(), drawn);
        for (const QSize &s : drawn)
            QCOMPARE(icon.pixmap(s).size(), s);
    }

    void cursorIs8BitWithFingerTipHotSpot()
    {
        const QByteArray cur = Read(HandCursorPath);
        // One directory entry ends at 6 + 16 = 22, where the 40-byte bitmap header is expected to
        // follow directly.
        QVERIFY(cur.size() > 22 + 40);
        QCOMPARE(U16(cur, 2), quint16(2)); // cursor
        QCOMPARE(U16(cur, 4), quint16(1));
        QCOMPARE(int(quint8(cur[6])), 32);
        QCOMPARE(int(quint8(cur[7])), 32);
        // A cursor entry keeps the hot spot in the two words where an icon entry has planes and
        // bit depth, so the depth is read from the bitmap header below instead.
        QCOMPARE(U16(cur, 10), quint16(13));
        QCOMPARE(U16(cur, 12), quint16(8));
        QCOMPARE(U16(cur, 22 + 14), quint16(8)); // bits per pixel

        const QCursor hand = HandCursor();
        QCOMPARE(hand.hotSpot(), QPoint(13, 8));
        // A fixed format with alpha lets the pixels be compared with qRgba values whatever format
        // the pixmap uses.
        const QImage img = hand.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(img.size(), QSize(32, 32));
        // The hot spot is the outlined tip of the finger: black outline,
        // white finger below it, nothing above.
        QCOMPARE(img.pixel(13, 8), qRgba(0, 0, 0, 255));
        QCOMPARE(img.pixel(13, 9), qRgba(255, 255, 255, 255));
        QCOMPARE(qAlpha(img.pixel(13, 7)), 0);
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    }

    void clickIsMono22kHz16BitWith2431Samples()
    {
        const QByteArray wav = ClickSoundWave();
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        // The RIFF length leaves out its own first 8 bytes: 4906 - 8 = 4898.
        QCOMPARE(U32(wav, 4), quint32(wav.size() - 8));
        QCOMPARE(U16(wav, 20), quint16(1));     // PCM
        QCOMPARE(U16(wav, 22), quint16(1));     // mono
        QCOMPARE(U32(wav, 24), quint32(22050)); // rate
        QCOMPARE(U16(wav, 34), quint16(16));
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        // 2431 samples of 2 bytes each. The samples start at byte 44, right after this length.
        QCOMPARE(U32(wav, 40), quint32(4862));
        QCOMPARE(wav.size(), 44 + 4862);

        // Audible but quiet, unclipped, centred on zero, silent at the end.
        qint64 sum = 0;
        int peak = 0;
        for (int i = 0; i < 2431; ++i) {
            // Held as int, so that std::abs also works for -32768, which has no positive
            // counterpart in 16 bits.
            const int v = qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i);
            sum += v;
            peak = std::max(peak, std::abs(v));
        }
        QVERIFY(peak > 3000 && peak < 20000);
        // The mean in whole sample steps; a larger one would be a constant offset in the sound.
        QVERIFY(std::abs(sum / 2431) < 50);
        QCOMPARE(qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * 2430), qint16(0));
    }

    void aboutPictureIsMagentaKeyed48x48()
    {
        const QByteArray bmp = Read(AboutPicturePath);
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        QCOMPARE(int(U32(bmp, 18)), 48);
        QCOMPARE(int(U32(bmp, 22)), 48);
        QCOMPARE(U16(bmp, 28), quint16(24));
        QCOMPARE(U32(bmp, 30), quint32(0)); // uncompressed
        const QImage raw(QString::fromLatin1(AboutPicturePath));
        // The bottom left pixel carries the magenta key in the file; the same pixel must be
        // transparent once loaded.
        QCOMPARE(raw.pixel(0, 47), qRgb(255, 0, 255));

        const QImage keyed = AboutPicture().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(keyed.size(), QSize(48, 48));
        QCOMPARE(qAlpha(keyed.pixel(0, 47)), 0);
        QCOMPARE(qAlpha(keyed.pixel(24, 24)), 255);
    }

    // Above ratio 1 the picture is the one drawn at 96 pixels, shown at 48
    // logical pixels: the same design, transparent where the small one is keyed.
    void aboutPictureAtTwiceTheDensity()
    {
        const QPixmap big = AboutPicture(2.0);
        QCOMPARE(big.size(), QSize(96, 96));
        QCOMPARE(big.deviceIndependentSize(), QSizeF(48, 48));
        // A ratio between 1 and 2 gets the full 96-pixel picture too, not one scaled to 72.
        QCOMPARE(AboutPicture(1.5).size(), QSize(96, 96));
        const QImage small = AboutPicture().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage image = big.toImage().convertToFormat(QImage::Format_ARGB32);
        int same = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // Each small pixel is held against the top left one of its 2 x 2 block: (24, 24)
                // against (48, 48).
                const QRgb a = small.pixel(x, y), b = image.pixel(2 * x, 2 * y);
                // Adds 1 for a match: equal alpha and, unless both are transparent, red and blue
                // less than 40 apart. The tolerance allows for edges that are smoothed differently
                // at the two sizes.
                same += qAlpha(a) == qAlpha(b) && (qAlpha(a) == 0 || (qAbs(qRed(a) - qRed(b)) < 40
                                                                     && qAbs(qBlue(a) - qBlue(b)) < 40));
            }
        // More than 1728 of the 2304 pixels must match; the count is printed on failure.
        QVERIFY2(same > 48 * 48 * 3 / 4, qPrintable(QString::number(same)));
    }
};

QTEST_MAIN(FlatResourcesTest)
#include "flat_resources_test.moc"
