// SPDX-License-Identifier: MIT
// The flat edit: its frame rings, the swatch that never changes look, and no
// length limit.
#include <QtTest>

#include "ui/flat/flatedit.h"
#include "ui/flat/flatpalette.h"

namespace {
QColor Px(QWidget *w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }
QColor C(huevane::TColor c) { return TColorToQColor(c); }
} // namespace

class FlatEditTest : public QObject {
    Q_OBJECT
private slots:
    void notationFieldFrameAndBackground()
    {
        TFlatEdit ed;
        // At 89 by 19 the last pixel is (88, 18), so the two border checks hit opposite corners.
        // (87, 17) is one pixel in from both edges and must already be window colour, which holds
        // the border to one pixel.
        ed.resize(89, 19);
        const QColor window = C(huevane::FlatWindowColor);
        QCOMPARE(Px(&ed, 0, 0), C(huevane::FlatBorderColor));
        QCOMPARE(Px(&ed, 88, 18), C(huevane::FlatBorderColor));
        QCOMPARE(Px(&ed, 1, 9), window);
        QCOMPARE(Px(&ed, 2, 9), window);
        QCOMPARE(Px(&ed, 87, 17), window);
    }

    void noLengthLimit()
    {
        TFlatEdit ed;
        // Longer than 32767, the default maximum length of a QLineEdit, so such a limit left in
        // place would cut the text.
        const QString text(40000, QLatin1Char('7'));
        ed.setText(text);
        QCOMPARE(ed.text(), text);
        QCOMPARE(ed.property("Text").toString().size(), 40000);
    }

    void swatchNeverChangesLook()
    {
        QWidget w;
        w.resize(100, 60);
        auto *swatch = new TFlatEdit(&w);
        swatch->setGeometry(10, 10, 30, 19);
        swatch->setEnabled(false);
        swatch->setReadOnly(true);
        swatch->setProperty("ColorFlat", 255); // red
        // Green differs from the red fill, so a swatch that took on its focus colour would fail
        // the image comparisons below.
        swatch->setColorFocused(0x00FF00);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Grabbed once the window is active, so a later difference can only come from the pointer,
        // the click or the focus.
        const QImage before = swatch->grab().toImage();
        QCOMPARE(before.pixelColor(0, 0), C(huevane::FlatBorderColor));
        QCOMPARE(before.pixelColor(15, 9), QColor(255, 0, 0));

        QTest::mouseMove(swatch, QPoint(15, 9));
        QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(15, 9));
        swatch->setFocus();
        QCOMPARE(swatch->grab().toImage(), before);
        QTest::mouseMove(&w, QPoint(90, 50));
        QCOMPARE(swatch->grab().toImage(), before);
    }
};

QTEST_MAIN(FlatEditTest)
#include "flat_edit_test.moc"
