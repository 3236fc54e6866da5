// SPDX-License-Identifier: MIT
// The flat button: its three looks on grabbed pixels, and the mouse, Space,
// mnemonic and focus rules through real input events.
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "ui/flat/flatbutton.h"
#include "ui/flat/flatpalette.h"

using Look = TFlatButton::Look;

namespace {

QColor Px(TFlatButton *b, int x, int y) { return b->grab().toImage().pixelColor(x, y); }
QColor C(huevane::TColor c) { return TColorToQColor(c); }

// Top-left of the caption's ink: the first pixel darker than the face.
QPoint InkOrigin(TFlatButton *b)
{
    const QImage img = b->grab().toImage();
    int left = img.width(), top = img.height();
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x)
            if (img.pixelColor(x, y).lightness() < 100) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    return {left, top};
}

struct Fixture {
    QWidget w;
    QLineEdit *edit1, *edit2;
    TFlatButton *a, *b;
    Fixture()
    {
        w.resize(300, 120);
        edit1 = new QLineEdit(&w);
        edit1->setGeometry(10, 80, 60, 20);
        a = new TFlatButton(QStringLiteral("&Close"), &w);
        a->setGeometry(10, 10, 75, 25);
        b = new TFlatButton(QStringLiteral("&About"), &w);
        b->setGeometry(100, 10, 75, 25);
        edit2 = new QLineEdit(&w);
        edit2->setGeometry(100, 80, 60, 20);
        w.show();
        w.activateWindow();
    }
};

} // namespace

class FlatButtonTest : public QObject {
    Q_OBJECT
private slots:
    void looksOnGrabbedPixels()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        TFlatButton *a = f.a;
        QCOMPARE(a->look(), Look::Normal);
        QCOMPARE(Px(a, 0, 0), C(huevane::FlatBorderColor));
        QCOMPARE(Px(a, 74, 24), C(huevane::FlatBorderColor));
        QCOMPARE(Px(a, 3, 3), C(huevane::FlatButtonFaceColor));
        const QPoint ink = InkOrigin(a);

        QTest::mouseMove(a, QPoint(30, 12));
        QTRY_COMPARE(a->look(), Look::Hot);
        QCOMPARE(Px(a, 0, 0), QColor(Qt::white));
        QCOMPARE(Px(a, 74, 24), QColor(Qt::black));
        QCOMPARE(Px(a, 3, 3), C(huevane::FlatButtonFaceColor));

        QTest::mousePress(a, Qt::LeftButton, {}, QPoint(30, 12));
        QCOMPARE(a->look(), Look::Pressed);
        QCOMPARE(Px(a, 0, 0), QColor(Qt::black));
        QCOMPARE(Px(a, 74, 24), QColor(Qt::white));
        QCOMPARE(Px(a, 3, 3), C(huevane::FlatButtonDownColor));
        QCOMPARE(InkOrigin(a), ink + QPoint(1, 1));
        QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(30, 12));
        QCOMPARE(a->look(), Look::Hot);
    }

    void pressReleasedElsewhereDoesNotClick()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        QSignalSpy clicks(f.a, &TFlatButton::clicked);
        QTest::mousePress(f.a, Qt::LeftButton, {}, QPoint(30, 12));
        QVERIFY(f.a->hasFocus());
        // Off the button while held: the look under the pointer, kept by the
        // timer; back over it: pressed again.
        QTest::mouseMove(f.a, QPoint(200, 60));
        QCOMPARE(f.a->look(), Look::Hot);
        QTest::qWait(3 * TFlatButton::HotCheckIntervalMs);
        QCOMPARE(f.a->look(), Look::Hot);
        QTest::mouseMove(f.a, QPoint(30, 12));
        QCOMPARE(f.a->look(), Look::Pressed);
        QTest::mouseMove(f.a, QPoint(200, 60));
        QTest::mouseRelease(f.a, Qt::LeftButton, {}, QPoint(200, 60));
        QCOMPARE(clicks.count(), 0);
        QTest::mouseClick(f.a, Qt::LeftButton, {}, QPoint(30, 12));
        QCOMPARE(clicks.count(), 1);
    }

    void hotLookMovesAndIsDropped()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        QTest::mouseMove(f.a, QPoint(30, 12));
        QTRY_COMPARE(f.a->look(), Look::Hot);
        // Onto another flat button: dropped from the first at once.
        QTest::mouseMove(f.b, QPoint(30, 12));
        QCOMPARE(f.b->look(), Look::Hot);
        QCOMPARE(f.a->look(), Look::Normal);
        // Onto plain window: the shared timer drops it.
        QTest::mouseMove(&f.w, QPoint(250, 100));
        QTRY_COMPARE(f.b->look(), Look::Normal);
    }

    // The look goes when the button's own leave event says the pointer went,
    // whatever the global pointer position claims: on Wayland it stays at
    // the last place inside the window, on a window straddling monitors of
    // different scale it maps to another widget. Both directions checked
    // with the global position left over the button.
    void hotLookFollowsEnterAndLeaveEvents()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        QTest::mouseMove(f.a, QPoint(30, 12));
        QTRY_COMPARE(f.a->look(), Look::Hot);

        // Left (the window too), the global position still on the button.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.a, &leave);
        QApplication::sendEvent(&f.w, &leave);
        QTRY_COMPARE(f.a->look(), Look::Normal);

        // Entered again with a global position that is not over it: the
        // look comes and stays past several checks.
        QEnterEvent enter(QPointF(30, 12), QPointF(40, 22), QPointF(-500, -500));
        QApplication::sendEvent(f.b, &enter);
        QCOMPARE(f.b->look(), Look::Hot);
        QTest::qWait(3 * TFlatButton::HotCheckIntervalMs);
        QCOMPARE(f.b->look(), Look::Hot);
        QApplication::sendEvent(f.b, &leave);
        QTRY_COMPARE(f.b->look(), Look::Normal);
    }

    void spaceAndMnemonicClickWithoutATabStop()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        QSignalSpy clicks(f.a, &TFlatButton::clicked);
        QTest::mouseClick(f.a, Qt::LeftButton, {}, QPoint(30, 12));
        QCOMPARE(clicks.count(), 1);
        QVERIFY(f.a->hasFocus());

        QTest::keyPress(f.a, Qt::Key_Space);
        QCOMPARE(f.a->look(), Look::Pressed);
        QCOMPARE(clicks.count(), 1);
        QTest::keyRelease(f.a, Qt::Key_Space);
        QCOMPARE(clicks.count(), 2);

        QSignalSpy aboutClicks(f.b, &TFlatButton::clicked);
        QCOMPARE(f.b->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
        QTest::keyClick(f.w.windowHandle(), Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(aboutClicks.count(), 1); // a mnemonic animates the click

        // Tab goes from edit to edit past both buttons.
        f.edit1->setFocus();
        QTest::keyClick(f.edit1, Qt::Key_Tab);
        QVERIFY(f.edit2->hasFocus());
    }

    void mnemonicIsUnderlinedNotDrawn()
    {
        TFlatButton amp(QStringLiteral("&Close"));
        TFlatButton plain(QStringLiteral("Close"));
        amp.resize(75, 25);
        plain.resize(75, 25);
        const QImage a = amp.grab().toImage();
        const QImage p = plain.grab().toImage();
        QVERIFY(a != p); // the underline
        int differing = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 75; ++x)
                differing += a.pixel(x, y) != p.pixel(x, y);
        QVERIFY(differing < 12); // no ampersand glyph, the text itself unmoved
    }
};

QTEST_MAIN(FlatButtonTest)
#include "flat_button_test.moc"
