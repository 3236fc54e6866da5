// SPDX-License-Identifier: MIT
// The title bar: caption colours following activation, and dragging.
#include <QPainter>
#include <QtTest>

#include "ui/flat/flatpalette.h"
#include "ui/flat/flattitlebar.h"

namespace {

// Colour of the caption's brightest pixel (the text), found on a grab.
QColor CaptionInk(TFlatTitlebar &bar)
{
    // Relies on the caption being lighter than the black bar. Where smoothed edges mix ink and
    // background, the brightest pixel is the one nearest the pure text colour; a bar without text
    // gives black.
    const QImage img = bar.grab().toImage();
    QColor best(Qt::black);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.lightness() > best.lightness())
                best = c;
        }
    return best;
}

// A frameless window with the bar across its top, left hidden so that each test decides when it is
// shown. The bar is a child of w and is deleted with it.
struct Window {
    QWidget w;
    TFlatTitlebar *bar;
    Window()
    {
        // Without a frame, pos() and geometry() have the same top left corner, so drag distances
        // compare exactly.
        w.setWindowFlags(Qt::FramelessWindowHint);
        w.resize(300, 120);
        w.move(100, 100);
        bar = new TFlatTitlebar(&w);
        bar->setGeometry(0, 0, 300, 19);
        bar->setCaption(QStringLiteral("OrvikHuevane"));
    }
};

} // namespace

// Paint tests read the bar's pixels from a grab; the drag tests send mouse events to the bar and
// watch the position of the window around it.
class FlatTitlebarTest : public QObject {
    Q_OBJECT
private slots:
    void captionFollowsActivation()
    {
        Window win;
        // Off until the window's first activation.
        QVERIFY(!win.bar->isActive());
        QCOMPARE(CaptionInk(*win.bar), TColorToQColor(huevane::FlatInactiveCaptionColor));

        win.w.show();
        win.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        // Retried because the bar may learn of the activation some events after the window itself
        // is active.
        QTRY_VERIFY(win.bar->isActive());
        QCOMPARE(CaptionInk(*win.bar), QColor(Qt::white));

        // A second window takes the activation away, which must bring the inactive colour back.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!win.bar->isActive());
        QCOMPARE(CaptionInk(*win.bar), TColorToQColor(huevane::FlatInactiveCaptionColor));

        win.w.activateWindow();
        QTRY_VERIFY(win.bar->isActive());
    }

    void captionIsCentredOverTheWholeBar()
    {
        Window win;
        const QImage img = win.bar->grab().toImage();
        // Starting values outside the image: if no pixel is lit, right stays below left and the
        // check after the loops fails.
        int left = img.width(), right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) != QColor(Qt::black)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right > left);
        // 150 is the middle of the 300-pixel bar. The ink need not fill the text's advance width
        // evenly, hence the 3 pixels of slack.
        QVERIFY(std::abs((left + right) / 2 - 150) <= 3);
    }

    // Pixel for pixel the caption drawn at (width div 2 - text width div 2,
    // height div 2 - text height div 2), nothing of it cut away.
    void captionOriginIsExact_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::newRow("main window") << QStringLiteral("OrvikHuevane") << 507;
        QTest::newRow("About window") << QStringLiteral("About") << 350;
        QTest::newRow("odd text width, even bar") << QStringLiteral("Colour") << 300;
        QTest::newRow("ink past the advance") << QStringLiteral("jy") << 301;
    }

    void captionOriginIsExact()
    {
        QFETCH(QString, caption);
        QFETCH(int, width);
        // Never shown or activated, so the expected image below uses the inactive colour.
        TFlatTitlebar bar;
        bar.resize(width, 19);
        bar.setCaption(caption);
        const QFontMetrics fm(bar.font());
        QImage expected(width, 19, QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter p(&expected);
        p.setFont(bar.font());
        p.setPen(TColorToQColor(huevane::FlatInactiveCaptionColor));
        // Each half is rounded down by itself: a text 81 wide in a 300 bar starts at 150 - 40 =
        // 110, where (300 - 81) / 2 would give 109. drawText takes the baseline, so the ascent is
        // added to the top edge.
        p.drawText(QPoint(width / 2 - fm.horizontalAdvance(caption) / 2, 19 / 2 - fm.height() / 2 + fm.ascent()),
                   caption);
        // Painting has to be finished before the image is compared.
        p.end();
        QCOMPARE(bar.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    }

    void leftDragMovesTheWindow()
    {
        Window win;
        win.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        // Read only once the window is exposed, as the window system may have placed it elsewhere
        // than asked.
        const QPoint start = win.w.pos();
        // The press point is the anchor: moving from (50, 10) to (80, 30) shifts the window by
        // (30, 20).
        QTest::mousePress(win.bar, Qt::LeftButton, {}, QPoint(50, 10));
        QVERIFY(win.bar->isDragging());
        QTest::mouseMove(win.bar, QPoint(80, 30));
        QTRY_COMPARE(win.w.pos(), start + QPoint(30, 20));
        // Far off the screen: nothing pulls the window back.
        QTest::mouseMove(win.bar, QPoint(-2000, -2000) + QPoint(50, 10) - (win.w.pos() - start));
        // Mouse positions are relative to the bar, which has already moved by (30, 20). The move
        // above therefore went to (-1980, -2010), which puts the anchor 2000 pixels left of and
        // above where it began.
        QTRY_COMPARE(win.w.pos(), start + QPoint(-2000, -2000));
        QTest::mouseRelease(win.bar, Qt::LeftButton, {}, QPoint(50, 10));
        QVERIFY(!win.bar->isDragging());
    }

    void otherButtonsOnlyMoveTheAnchor()
    {
        Window win;
        win.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        const QPoint start = win.w.pos();

        // A right press alone starts nothing.
        QTest::mousePress(win.bar, Qt::RightButton, {}, QPoint(40, 5));
        QVERIFY(!win.bar->isDragging());
        QTest::mouseMove(win.bar, QPoint(90, 9));
        QCOMPARE(win.w.pos(), start);
        QTest::mouseRelease(win.bar, Qt::RightButton, {}, QPoint(90, 9));

        // During a left drag a right press re-anchors, so the window does not
        // jump; releasing it ends the drag.
        QTest::mousePress(win.bar, Qt::LeftButton, {}, QPoint(50, 10));
        // The anchor is now (70, 12), so the move to (75, 12) gives (5, 0); with the old anchor it
        // would give (25, 2).
        QTest::mousePress(win.bar, Qt::RightButton, Qt::NoModifier, QPoint(70, 12));
        QVERIFY(win.bar->isDragging());
        QTest::mouseMove(win.bar, QPoint(75, 12));
        QTRY_COMPARE(win.w.pos(), start + QPoint(5, 0));
        QTest::mouseRelease(win.bar, Qt::RightButton, {}, QPoint(75, 12));
        QVERIFY(!win.bar->isDragging());
        const QPoint after = win.w.pos();
        // With the drag over, a plain move must leave the window where it is.
        QTest::mouseMove(win.bar, QPoint(20, 2));
        QCOMPARE(win.w.pos(), after);
    }

    void doubleClickChangesNothing()
    {
        Window win;
        win.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        const QRect before = win.w.geometry();
        QTest::mouseDClick(win.bar, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseRelease(win.bar, Qt::LeftButton, {}, QPoint(50, 10));
        // Lets queued events run, so that a late resize or maximise would show in the checks
        // below.
        QTest::qWait(20);
        QCOMPARE(win.w.geometry(), before);
        QCOMPARE(win.w.windowState(), Qt::WindowNoState);
        QVERIFY(!win.bar->isDragging());
    }
};

QTEST_MAIN(FlatTitlebarTest)
#include "flat_titlebar_test.moc"
