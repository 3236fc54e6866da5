// SPDX-License-Identifier: MIT
// Hints: the placement rule as a pure function, the window's size from its
// text, and showing and hiding through real pointer and key events.
#include <QtTest>

#include "ui/flat/flatfonts.h"
#include "ui/flat/flathint.h"

using Side = HintPlacement::Side;
using Corner = HintPlacement::Corner;

namespace {

// A 50 x 30 control at left in a row of w, with hint (shown unless told
// otherwise) when one is given.
QWidget *addControl(QWidget &w, int left, const QString &hint = {}, bool shown = true)
{
    auto *control = new QWidget(&w);
    control->setGeometry(left, 10, 50, 30);
    if (!hint.isEmpty())
        TFlatHint::setHint(control, hint, shown);
    return control;
}

// Shows w, 300 x 100, as the active window.
bool showActive(QWidget &w)
{
    w.resize(300, 100);
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

bool hintVisible()
{
    return TFlatHint::hintWindow() && TFlatHint::hintWindow()->isVisible();
}

} // namespace

class FlatHintTest : public QObject {
    Q_OBJECT
private slots:
    void placement_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("corner");
        const QRect even(0, 0, 1024, 768), odd(0, 0, 1023, 767);
        const int L = int(Side::Left), R = int(Side::Right);
        QTest::newRow("top-left") << QPoint(100, 100) << even << QRect(112, 112, 100, 20) << L << int(Corner::TopLeft);
        QTest::newRow("top-right") << QPoint(900, 100) << even << QRect(795, 105, 100, 20) << R << int(Corner::TopRight);
        QTest::newRow("bottom-left") << QPoint(100, 700) << even << QRect(105, 675, 100, 20) << L << int(Corner::BottomLeft);
        QTest::newRow("bottom-right") << QPoint(900, 700) << even << QRect(795, 675, 100, 20) << R << int(Corner::BottomRight);
        QTest::newRow("on the half width is right") << QPoint(512, 10) << even << QRect(407, 15, 100, 20) << R << int(Corner::TopRight);
        QTest::newRow("just left of it") << QPoint(511, 10) << even << QRect(523, 22, 100, 20) << L << int(Corner::TopLeft);
        QTest::newRow("on the half height is lower") << QPoint(10, 384) << even << QRect(15, 359, 100, 20) << L << int(Corner::BottomLeft);
        QTest::newRow("odd size halves truncate") << QPoint(511, 383) << odd << QRect(406, 358, 100, 20) << R << int(Corner::BottomRight);
        QTest::newRow("left of the screen") << QPoint(-50, 10) << even << QRect(-155, -15, 100, 20) << R << int(Corner::BottomRight);
        QTest::newRow("below the screen") << QPoint(10, 900) << even << QRect(-95, 875, 100, 20) << R << int(Corner::BottomRight);
    }

    void placement()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QRect, screen);
        QFETCH(QRect, rect);
        QFETCH(int, side);
        QFETCH(int, corner);
        const HintPlacement p = PlaceHint(pointer, QSize(100, 20), screen);
        QCOMPARE(p.rect, rect);
        QCOMPARE(int(p.strip), side);
        QCOMPARE(int(p.arrow), corner);
    }

    // Several monitors: the quarters of the monitor under the pointer, and
    // the window kept on that monitor.
    void placementOnMonitors_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("primary");
        QTest::addColumn<QList<QRect>>("monitors");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("corner");
        const QRect left(0, 0, 1920, 1200), right(1920, 0, 1920, 1200), small(1920, 0, 1280, 1024);
        const QList<QRect> pair{left, right};
        const QSize hint(100, 20);
        using C = Corner;
        QTest::newRow("primary as one screen") << QPoint(100, 100) << left << pair << hint << QRect(112, 112, 100, 20) << int(C::TopLeft);
        QTest::newRow("primary, bottom-right") << QPoint(1900, 1190) << left << pair << hint << QRect(1795, 1165, 100, 20) << int(C::BottomRight);
        QTest::newRow("top of the second") << QPoint(2410, 9) << left << pair << hint << QRect(2422, 21, 100, 20) << int(C::TopLeft);
        QTest::newRow("its top-right") << QPoint(3800, 9) << left << pair << hint << QRect(3695, 14, 100, 20) << int(C::TopRight);
        QTest::newRow("its left edge, half height") << QPoint(1920, 600) << left << pair << hint << QRect(1925, 575, 100, 20) << int(C::BottomLeft);
        QTest::newRow("its half width") << QPoint(2880, 1190) << left << pair << hint << QRect(2775, 1165, 100, 20) << int(C::BottomRight);
        QTest::newRow("primary on the right, pointer left") << QPoint(100, 100) << right << pair << hint << QRect(112, 112, 100, 20) << int(C::TopLeft);
        QTest::newRow("primary on the right, pointer on it") << QPoint(2000, 100) << right << pair << hint << QRect(2012, 112, 100, 20) << int(C::TopLeft);
        QTest::newRow("kept on a small monitor") << QPoint(1925, 90) << left << QList<QRect>{left, QRect(1920, 0, 300, 200)}
                                                << QSize(250, 150) << QRect(1937, 50, 250, 150) << int(C::TopLeft);
        QTest::newRow("no monitor under the pointer") << QPoint(2000, 1100) << left << QList<QRect>{left, small} << hint
                                                     << QRect(1820, 1075, 100, 20) << int(C::BottomRight);
    }

    void placementOnMonitors()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QRect, primary);
        QFETCH(QList<QRect>, monitors);
        QFETCH(QSize, size);
        QFETCH(QRect, rect);
        QFETCH(int, corner);
        const HintPlacement p = PlaceHintOnMonitors(pointer, size, primary, monitors);
        QCOMPARE(p.rect, rect);
        QCOMPARE(int(p.arrow), corner);
    }

    void placementAroundThePointer_data()
    {
        // A compositor places the window against its top-left corner (a 1 x 1
        // anchor) and may flip it to the other side of that point on either
        // axis: flipped, the window ends one pixel past the anchor.
        QTest::addColumn<bool>("flipX");
        QTest::addColumn<bool>("flipY");
        QTest::addColumn<QRect>("hint");
        // The strip and the arrow of the quarter rule for a hint on that side.
        QTest::addColumn<Side>("strip");
        QTest::addColumn<Corner>("arrow");
        QTest::newRow("as asked") << false << false << QRect(412, 312, 100, 20) << Side::Left << Corner::TopLeft;
        QTest::newRow("flipped left") << true << false << QRect(295, 312, 100, 20) << Side::Right
                                      << Corner::TopRight;
        QTest::newRow("flipped up") << false << true << QRect(412, 275, 100, 20) << Side::Left << Corner::BottomLeft;
        QTest::newRow("flipped both ways") << true << true << QRect(295, 275, 100, 20) << Side::Right
                                           << Corner::BottomRight;
    }

    void placementAroundThePointer()
    {
        QFETCH(bool, flipX);
        QFETCH(bool, flipY);
        QFETCH(QRect, hint);
        QFETCH(Side, strip);
        QFETCH(Corner, arrow);
        const QPoint pointer(400, 300);
        const HintPlacement p = PlaceHintAroundPointer(pointer, QSize(100, 20));
        QCOMPARE(p.rect.topLeft(), pointer);
        QCOMPARE(p.strip, Side::Left);
        QCOMPARE(p.arrow, Corner::TopLeft);
        QRect placed = p.rect;
        if (flipX)
            placed.moveRight(pointer.x());
        if (flipY)
            placed.moveBottom(pointer.y());
        const QRect shown = p.body.translated(placed.topLeft());
        // 12 pixels right of or below the pointer, or ending 5 short of it.
        QCOMPARE(shown, hint);
        QVERIFY(!shown.contains(pointer));

        // Told where the compositor put it, the hint faces the pointer.
        const HintPlacement drawn = HintPlacedByCompositor(p, pointer, placed);
        QCOMPARE(drawn.rect, placed);
        QCOMPARE(drawn.body, p.body);
        QCOMPARE(drawn.strip, strip);
        QCOMPARE(drawn.arrow, arrow);
    }

    void sizeWrapsAtWordsAndShowsTextAsItIs()
    {
        const QFontMetrics fm(WindowFont());
        const QString one = QStringLiteral("Exit the application");
        const QSize single = TFlatHintWindow::hintSize(one);
        QVERIFY(std::abs(single.width() - (fm.horizontalAdvance(one) + 22)) <= 2);
        QVERIFY(std::abs(single.height() - (fm.height() + 6)) <= 2);

        const QString longText = QStringLiteral("Convert selected Delphi Value to RGB and then some more words");
        const QSize wrapped = TFlatHintWindow::hintSize(longText);
        QVERIFY(wrapped.width() <= 200);
        QVERIFY(wrapped.height() >= single.height() + fm.lineSpacing() - 2);

        // Ampersands and markup are plain characters.
        QVERIFY(TFlatHintWindow::hintSize(QStringLiteral("&About")).width()
                > TFlatHintWindow::hintSize(QStringLiteral("About")).width());
        QVERIFY(TFlatHintWindow::hintSize(QStringLiteral("<b>x</b>")).width()
                > TFlatHintWindow::hintSize(QStringLiteral("x")).width());
    }

    void showsMovesAndHides()
    {
        TFlatHint style;
        QWidget w;
        QWidget *a = addControl(w, 10, QStringLiteral("Exit the application"));
        QWidget *b = addControl(w, 60, QStringLiteral("About & more"));
        QWidget *silent = addControl(w, 200, QStringLiteral("never"), false);
        QVERIFY(showActive(w));

        const auto visible = hintVisible;
        QTest::mouseMove(a, QPoint(20, 15));
        QVERIFY(!visible());
        QTRY_VERIFY(visible());
        QCOMPARE(TFlatHint::hintWindow()->text(), QStringLiteral("Exit the application"));
        QCOMPARE(TFlatHint::hintWindow()->size(), TFlatHintWindow::hintSize(QStringLiteral("Exit the application")));

        // Straight onto the neighbour: its hint replaces the first.
        QTest::mouseMove(b, QPoint(5, 15));
        QTRY_COMPARE(TFlatHint::hintWindow()->text(), QStringLiteral("About & more"));
        QTRY_VERIFY(visible());

        // A press hides it, and it stays hidden on the same control.
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 15));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 15));
        QVERIFY(!visible());
        QTest::qWait(TFlatHint::ShowDelayMs + 200);
        QVERIFY(!visible());

        // A hint that is never shown stays hidden.
        QTest::mouseMove(silent, QPoint(10, 10));
        QTest::qWait(TFlatHint::ShowDelayMs + 200);
        QVERIFY(!visible());

        // Back on a hinted control, it shows, then hides by itself.
        QTest::mouseMove(a, QPoint(20, 15));
        QTRY_VERIFY(visible());
        QTRY_VERIFY_WITH_TIMEOUT(!visible(), TFlatHint::HideDelayMs + 3000);

        // A key press cancels a pending hint.
        QTest::mouseMove(b, QPoint(20, 15));
        QTest::keyClick(&w, Qt::Key_X);
        QTest::qWait(TFlatHint::ShowDelayMs + 200);
        QVERIFY(!visible());
    }

    // The control under the pointer is the one Qt enters, whatever the global
    // pointer position maps to (on a window straddling monitors of different
    // scale it maps to another widget). Ancestors entered again while the
    // pointer stays on a control leave its hint alone, and a move from a
    // showing hint to a control in another panel, through that panel, is
    // the quick follow-on.
    void controlIsTheOneEntered()
    {
        TFlatHint style;
        QWidget w;
        auto *left = new QWidget(&w);
        left->setGeometry(0, 0, 150, 100);
        auto *right = new QWidget(&w);
        right->setGeometry(150, 0, 150, 100);
        QWidget *a = addControl(*left, 10, QStringLiteral("Close"));
        QWidget *b = addControl(*right, 10, QStringLiteral("About"));
        QVERIFY(showActive(w));

        // Entered as Qt does, ancestors first, each with a global position
        // over bare window area, where the pointer rests.
        QTest::mouseMove(&w, QPoint(100, 80));
        const QPointF elsewhere = w.mapToGlobal(QPointF(100, 80));
        auto enter = [&](QWidget *target) {
            for (QWidget *x : {&w, target->parentWidget(), target}) {
                QEnterEvent e(QPointF(5, 5), QPointF(5, 5), elsewhere);
                QApplication::sendEvent(x, &e);
            }
        };
        enter(a);
        QTRY_VERIFY(hintVisible());
        QCOMPARE(TFlatHint::hintWindow()->text(), QStringLiteral("Close"));
        QEnterEvent again(QPointF(5, 5), QPointF(5, 5), elsewhere);
        QApplication::sendEvent(&w, &again);
        QVERIFY(hintVisible());
        QCOMPARE(TFlatHint::hintWindow()->text(), QStringLiteral("Close"));

        // From the showing hint out of a and its panel, into the other panel
        // and b: the quick follow-on.
        QTest::mouseMove(b, QPoint(20, 15));
        int pending = -1;
        for (QTimer *t : qApp->findChildren<QTimer *>())
            if (t->isActive() && t->isSingleShot() && t->interval() != TFlatHint::HideDelayMs)
                pending = t->interval();
        QCOMPARE(pending, TFlatHint::ReshowDelayMs);
        QTRY_VERIFY(hintVisible());
        QCOMPARE(TFlatHint::hintWindow()->text(), QStringLiteral("About"));
    }

    // The quick 25 ms show is only for a move straight from a showing hint;
    // after a pause on a control without one, the next hint waits again.
    void quickShowNeedsAShowingHint()
    {
        TFlatHint style;
        QWidget w;
        QWidget *a = addControl(w, 10, QStringLiteral("Close"));
        QWidget *plain = addControl(w, 60);
        QWidget *b = addControl(w, 110, QStringLiteral("About"));
        QVERIFY(showActive(w));
        const auto visible = hintVisible;

        QTest::mouseMove(a, QPoint(20, 15));
        QTRY_VERIFY(visible());
        QTest::mouseMove(plain, QPoint(20, 15));
        QVERIFY(!visible());
        QTest::qWait(4 * TFlatHint::ReshowDelayMs);
        QTest::mouseMove(b, QPoint(20, 15));
        QTest::qWait(4 * TFlatHint::ReshowDelayMs);
        QVERIFY(!visible());
        QTRY_COMPARE(TFlatHint::hintWindow()->text(), QStringLiteral("About"));
        QTRY_VERIFY(visible());
    }

    // The hint's times are kept by precise timers (Qt's default kind may fire
    // 5% off: a 5 s hint gone after 4.75 s); measured, a hint never comes
    // before its 500 ms nor goes before its 5000 ms. The quick 25 ms follow-on
    // is chosen for a control entered straight from a showing hint, not after
    // a rest on bare window area. (Here the hint window's hiding re-enters the
    // window, which ends the follow-on by itself; on X11 nothing does, which
    // hints_e2e covers.)
    void timesAndFollowOn()
    {
        TFlatHint style;
        QWidget w;
        QWidget *a = addControl(w, 10, QStringLiteral("Close"));
        QWidget *b = addControl(w, 60, QStringLiteral("About"));
        QVERIFY(showActive(w));
        const auto visible = hintVisible;

        struct Clock : QObject {
            QElapsedTimer clock;
            qint64 shown = -1, hidden = -1;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (qobject_cast<TFlatHintWindow *>(o) && e->type() == QEvent::Show)
                    shown = clock.elapsed();
                if (qobject_cast<TFlatHintWindow *>(o) && e->type() == QEvent::Hide)
                    hidden = clock.elapsed();
                return false;
            }
        } clock;
        qApp->installEventFilter(&clock);
        clock.clock.start();
        QTest::mouseMove(a, QPoint(20, 15));
        QTRY_VERIFY(clock.shown >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(clock.hidden >= 0, TFlatHint::HideDelayMs + 5000);
        qApp->removeEventFilter(&clock);
        QVERIFY2(clock.shown >= TFlatHint::ShowDelayMs, qPrintable(QString::number(clock.shown)));
        QVERIFY2(clock.hidden - clock.shown >= TFlatHint::HideDelayMs,
                 qPrintable(QString::number(clock.hidden - clock.shown)));

        auto pending = [] {
            for (QTimer *t : qApp->findChildren<QTimer *>())
                if (t->isActive() && t->isSingleShot() && t->interval() != TFlatHint::HideDelayMs)
                    return t->interval();
            return -1;
        };

        // Straight from a showing hint onto the neighbour: the quick show.
        QTest::mouseMove(b, QPoint(20, 15));
        QTRY_VERIFY(visible());
        QTest::mouseMove(a, QPoint(20, 15));
        QCOMPARE(pending(), TFlatHint::ReshowDelayMs);
        QTRY_VERIFY(visible());

        // Onto bare window area, a rest, then the neighbour: the full wait.
        QTest::mouseMove(&w, QPoint(200, 70));
        QVERIFY(!visible());
        QTest::qWait(100);
        QElapsedTimer waited;
        waited.start();
        QTest::mouseMove(b, QPoint(20, 15));
        QCOMPARE(pending(), TFlatHint::ShowDelayMs);
        QTRY_VERIFY(visible());
        QVERIFY(waited.elapsed() >= TFlatHint::ShowDelayMs);
    }
};

QTEST_MAIN(FlatHintTest)
#include "flat_hint_test.moc"
