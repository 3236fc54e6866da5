// SPDX-License-Identifier: MIT
// The kit's controls describe themselves to assistive technology by their
// class alone, whatever they are named and whichever window holds them; and
// the link label clicks like a link, by mouse and by its accessible action.
#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

#include "ui/flat/flatedit.h"
#include "ui/flat/flatform.h"
#include "ui/flat/flatlinklabel.h"
#include "ui/flat/flatpanel.h"
#include "ui/flat/flattitlebar.h"

// Lets the role travel through a QVariant, which is how QtTest stores table columns and how QFETCH
// gets them back.
Q_DECLARE_METATYPE(QAccessible::Role)

using Make = std::function<QWidget *(QWidget *)>;
Q_DECLARE_METATYPE(Make)

class FlatAccessibleTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a factory with the expected role. The lambdas are wrapped in Make because the
    // streamed type must match the column's type exactly. The form ignores the parent it is
    // offered and is created as a top-level window.
    void roleFollowsTheClass_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("form") << Make([](QWidget *) { return new TFlatForm; }) << QAccessible::Window;
        QTest::newRow("panel") << Make([](QWidget *p) { return new TFlatPanel(p); }) << QAccessible::Grouping;
        QTest::newRow("titlebar") << Make([](QWidget *p) { return new TFlatTitlebar(p); }) << QAccessible::Grouping;
        QTest::newRow("edit") << Make([](QWidget *p) { return new TFlatEdit(p); }) << QAccessible::EditableText;
        QTest::newRow("link") << Make([](QWidget *p) { return new TFlatLinkLabel(p); }) << QAccessible::Link;
    }
    void roleFollowsTheClass()
    {
        QFETCH(Make, make);
        QFETCH(QAccessible::Role, role);
        // Declared before the control so that it is destroyed after it. The control then detaches
        // from its parent first and is not deleted a second time.
        QWidget holder;
        std::unique_ptr<QWidget> control(make(&holder));
        // An arbitrary name, to show that the role does not depend on the object name.
        control->setObjectName(QStringLiteral("anyName"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control.get());
        QVERIFY(iface);
        QCOMPARE(iface->role(), role);
    }

    // Release points are in the link's own coordinates, so (-5, -5) lies outside its top left
    // corner. A click needs both the left button and a release over the link.
    void linkClicksOnALeftPressReleasedOverIt_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("clicks");
        QTest::newRow("left, released over it") << Qt::LeftButton << QPoint(3, 3) << 1;
        QTest::newRow("left, released beside it") << Qt::LeftButton << QPoint(-5, -5) << 0;
        QTest::newRow("right") << Qt::RightButton << QPoint(3, 3) << 0;
    }
    void linkClicksOnALeftPressReleasedOverIt()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, release);
        QFETCH(int, clicks);
        QWidget window;
        auto *link = new TFlatLinkLabel(&window);
        link->setText(QStringLiteral("someone (someone@example.com)"));
        link->adjustSize();
        // Moved away from the corner so that a release at (-5, -5) lands at (15, 15), still inside
        // the window but beside the link.
        link->move(20, 20);
        window.resize(300, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(link, &TFlatLinkLabel::clicked);
        // The press is at (2, 2) and the good release at (3, 3), so a small movement within the
        // link still counts as a click.
        QTest::mousePress(link, button, {}, QPoint(2, 2));
        QTest::mouseRelease(link, button, {}, release);
        QCOMPARE(clicked.count(), clicks);
    }

    void linkIsReadAndPressedAsALink()
    {
        QWidget window;
        auto *link = new TFlatLinkLabel(&window);
        link->setText(QStringLiteral("someone (someone@example.com)"));
        QSignalSpy clicked(link, &TFlatLinkLabel::clicked);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(link);
        QVERIFY(iface);
        QVERIFY(iface->state().linked);
        // With no accessible name set, the label's text serves as its name; a name set explicitly
        // takes its place, as the next lines show.
        QCOMPARE(iface->text(QAccessible::Name), link->text());
        link->setAccessibleName(QStringLiteral("Mail"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Mail"));
        QCOMPARE(iface->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        // Pressed once the request has been answered, not inside it.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The count must still be zero right after doAction returns. QTRY_COMPARE then runs the
        // event loop until the delayed click arrives, or fails when its time runs out.
        QCOMPARE(clicked.count(), 0);
        QTRY_COMPARE(clicked.count(), 1);
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FlatAccessibleTest)
#include "flat_accessible_test.moc"
