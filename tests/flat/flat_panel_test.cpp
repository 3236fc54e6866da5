// SPDX-License-Identifier: MIT
// The flat panel: fill and frame edges, and the parent's colour.
#include <QtTest>

#include "ui/flat/flatpalette.h"
#include "ui/flat/flatpanel.h"

namespace {
// Renders the widget with grab(), so the panel need not be shown, and paints afresh on each call,
// so a colour changed between two calls is seen by the second.
QColor Px(QWidget *w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }
} // namespace

// Checks the panel purely by the pixels it paints: one data-driven test probes the four edges and
// the middle, the other changes a parent's palette and then the panel's own colour.
class FlatPanelTest : public QObject {
    Q_OBJECT
private slots:
    void frameEdges_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("highLight");
        QTest::addColumn<int>("shadow");
        QTest::addColumn<QSize>("size");
        QTest::newRow("About picture panel") << int(huevane::FlatWindowColor) << int(huevane::FlatBorderColor)
                                              << int(huevane::FlatWhite) << QSize(273, 73);
        // At height 2 the rows 0 and 1 are both frame, so there is no fill left to probe.
        QTest::newRow("separator line") << int(huevane::FlatGray) << int(huevane::FlatGray)
                                         << int(huevane::FlatWhite) << QSize(275, 2);
    }

    void frameEdges()
    {
        QFETCH(int, color);
        QFETCH(int, highLight);
        QFETCH(int, shadow);
        QFETCH(QSize, size);
        TFlatPanel panel;
        panel.setColor(color);
        panel.setColorHighLight(highLight);
        panel.setColorShadow(shadow);
        panel.resize(size);
        // Last column and row: 273 x 73 gives r = 272 and b = 72. For 275 x 2, b / 2 is 0, so the
        // right edge is probed at (274, 0) and that corner must have the shadow colour.
        const int r = size.width() - 1, b = size.height() - 1;
        QCOMPARE(Px(&panel, 0, 0), TColorToQColor(highLight));
        QCOMPARE(Px(&panel, r / 2, 0), TColorToQColor(highLight));
        QCOMPARE(Px(&panel, r / 2, b), TColorToQColor(shadow));
        QCOMPARE(Px(&panel, r, b / 2), TColorToQColor(shadow));
        if (size.height() > 2)
            QCOMPARE(Px(&panel, r / 2, b / 2), TColorToQColor(color));
    }

    void parentColorFollowsTheWindow()
    {
        QWidget window;
        window.resize(100, 100);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, TColorToQColor(huevane::FlatWindowColor));
        window.setPalette(pal);
        auto *panel = new TFlatPanel(&window);
        panel->setParentColor(true);
        panel->setColorHighLight(huevane::FlatBorderColor);
        panel->setGeometry(10, 10, 50, 50);
        QCOMPARE(panel->color(), huevane::FlatWindowColor);
        QCOMPARE(Px(panel, 25, 25), TColorToQColor(huevane::FlatWindowColor));

        // Only the window is told of the new colour; the panel must pick it up with no call of its
        // own.
        pal.setColor(QPalette::Window, QColor(10, 20, 30));
        window.setPalette(pal);
        QCOMPARE(Px(panel, 25, 25), QColor(10, 20, 30));

        // A colour of its own ends the following of the parent. 0xFF is pure red because the low
        // byte holds red.
        panel->setColor(0xFF);
        QVERIFY(!panel->parentColor());
        QCOMPARE(Px(panel, 25, 25), QColor(255, 0, 0));
    }
};

QTEST_MAIN(FlatPanelTest)
#include "flat_panel_test.moc"
