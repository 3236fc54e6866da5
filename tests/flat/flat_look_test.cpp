// SPDX-License-Identifier: MIT
// The window frame helper, the desktop system colours and the font choices.
#include <QFontDatabase>
#include <QPainter>
#include <QtTest>

#include "ui/flat/flatfonts.h"
#include "ui/flat/flatpalette.h"
#include "ui/flat/flatwindow.h"
#include "ui/flat/systemcolors.h"

namespace {

class FramedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        // The temporary painter ends with this statement, before DrawWindowFrame gets the widget:
        // a widget can have only one active painter. The fill covers the edge pixels too, so the
        // frame has to come second.
        QPainter(this).fillRect(rect(), TColorToQColor(huevane::FlatWindowColor));
        DrawWindowFrame(this);
    }
};

} // namespace

class FlatLookTest : public QObject {
    Q_OBJECT
private slots:
    void frameCoversTheEdgePixelsOnly()
    {
        FramedWindow w;
        w.resize(350, 300);
        const QImage img = w.grab().toImage();
        const QColor black(Qt::black), inside = TColorToQColor(huevane::FlatWindowColor);
        for (QPoint p : {QPoint(0, 150), QPoint(349, 150), QPoint(175, 0), QPoint(175, 299), QPoint(349, 299)})
            QCOMPARE(img.pixelColor(p), black);
        for (QPoint p : {QPoint(1, 150), QPoint(348, 150), QPoint(175, 1), QPoint(175, 298)})
            QCOMPARE(img.pixelColor(p), inside);
    }

    // Rings laid on device pixels at fractional scales and offsets: each side
    // present and one line (the scale rounded) thick, nothing of the fill
    // beyond the outer ring, and the inner ring directly inside it.
    void deviceRingsAtAnyScale()
    {
        // Four distinct colours let the walk below tell fill, rings and background apart by exact
        // comparison.
        const QColor fill(255, 0, 0), outer(10, 20, 30), inner(40, 50, 60), bg(Qt::white);
        for (qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
            QImage image(int(160 * scale), int(100 * scale), QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            image.fill(bg);
            // The odd origin puts edges between device pixels: at scale 1.25 the left edge, with
            // the half-pixel shift, falls at 81.5 * 1.25 = 101.875.
            const QRect r(81, 33, 30, 19);
            {
                // The enclosing block ends the painter before the image is read.
                QPainter p(&image);
                p.translate(0.5, 0); // a widget's origin need not fall on a device pixel either
                DevicePixelFrame frame(p, r);
                frame.fill(r, fill);
                frame.ring(1, inner, inner);
                frame.ring(0, outer, outer);
            }
            // Expected ring thickness in device pixels: 1 at scales 1.0 and 1.25, 2 at 1.5, 1.75
            // and 2.0.
            const int t = qMax(1, qRound(scale));
            // A device pixel well inside the fill; the added 0.5 matches the painter's shift. At
            // scale 1.25 the centre (95, 42) gives (119.375, 52.5), rounded to (119, 53).
            const QPoint mid = QPointF((r.center().x() + 0.5) * scale, r.center().y() * scale).toPoint();
            const QPoint steps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (QPoint step : steps) {
                QPoint at = mid;
                while (image.pixelColor(at) == fill)
                    at += step;
                QList<int> runs;
                // Walking outwards meets the inner ring first. A missing ring gives a run of 0,
                // and a gap between the rings leaves the outer run at 0.
                for (const QColor &ring : {inner, outer}) {
                    int n = 0;
                    for (; image.pixelColor(at) == ring; at += step)
                        ++n;
                    runs.append(n);
                }
                // The walk must also stop on background, so fill showing past the outer ring fails
                // even when both runs are right.
                QVERIFY2(runs == QList<int>({t, t}) && image.pixelColor(at) == bg,
                         qPrintable(QStringLiteral("scale %1 step %2,%3: runs %4,%5")
                                        .arg(scale).arg(step.x()).arg(step.y()).arg(runs[0]).arg(runs[1])));
            }
        }
    }

    void systemColoursFollowTheDesktopPalette()
    {
        QPalette pal = QGuiApplication::palette();
        pal.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(4, 5, 6));
        QGuiApplication::setPalette(pal);
        InstallDesktopSystemColors();
        // A TColor keeps red in its low byte, so QColor(1, 2, 3) is expected as 0x030201.
        const struct {
            huevane::TColor color;
            huevane::TColor expected;
        } cases[] = {
            {static_cast<huevane::TColor>(0x8000000Fu), 0x030201},                      // clBtnFace
            {static_cast<huevane::TColor>(0x80000011u), 0x060504},                      // clGrayText
            {static_cast<huevane::TColor>(0x80000001u), huevane::StandardSystemColor(1)}, // no desktop role
            {static_cast<huevane::TColor>(0x80000040u), 0},                             // out of range
            {0x00C8D7D7, 0x00C8D7D7},                                                   // plain colour
        };
        for (const auto &c : cases)
            QVERIFY2(huevane::ResolveColor(c.color) == c.expected, qPrintable(QString::number(c.color, 16)));
        // ResolveColor takes no lookup argument, so the lookup is shared state; an empty one
        // replaces it before the next test runs.
        huevane::SetSystemColorLookup({});
    }

    void fontsHaveTheirPixelSizes()
    {
        // pixelSize() returns -1 for a font sized in points, so these checks also require sizes
        // set in pixels.
        QCOMPARE(WindowFont().pixelSize(), 11);
        QVERIFY(WindowFont(true).bold());
        QCOMPARE(MarlettFont().pixelSize(), 13);
        QCOMPARE(AboutTitleFont().pixelSize(), 21);
        QCOMPARE(AboutBannerFont().pixelSize(), 32);
        // A substitute must never be taken for the symbol font.
        if (!QFontDatabase::families().contains(QStringLiteral("Marlett")))
            QVERIFY(!IsRealMarlett(MarlettFont()));
    }
};

QTEST_MAIN(FlatLookTest)
#include "flat_look_test.moc"
