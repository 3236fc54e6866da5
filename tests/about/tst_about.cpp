// SPDX-License-Identifier: MIT
// The About window: opening, closing paths and their click, the memory
// figure, the mail link, the hand cursor and the drawn frame.
#include <QAccessible>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

#include "ui/HuevaneAbout.h"
#include "ui/flat/flat.h"

// Receives the links the window hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by its name, which mailLink() and mailLinkForScreenReaders() hand to setUrlHandler(),
    // so it must stay a slot taking a QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// The tests watch the window through two hooks, one for the click sound and one for the memory
// size. QTest calls init() and cleanup() around each test function and each data row, so the
// counters start from zero every time.
class TestAbout : public QObject {
    Q_OBJECT
    int m_clicks = 0;
    // Counts how often the window asks for the memory size; m_memory holds the bytes it is then
    // told.
    int m_measures = 0;
    std::uint64_t m_memory = 0;

private slots:
    void init();
    void cleanup();

    // Runs first: nothing else may have opened a window before it.
    void handCursorInstalledByFirstOpening();
    void eachOpeningIsFreshAndMeasures();
    // QTest fills the table from the _data slot and then runs the slot of the same name once per
    // row.
    void closing_data();
    void closing();
    void memoryFigure_data();
    void memoryFigure();
    void memoryFigureOfThisMachine();
    void mailLink();
    void closeGlyphFollowsActivation();
    void framePanelAndPicturePixels();
    void labelsAndFocus();
    void darkDesktopTheme();
    void mailLinkForScreenReaders();
    void wholeTextForScreenReaders();
};

void TestAbout::init()
{
    m_clicks = 0;
    m_measures = 0;
    // 512 MiB, shown as 524288 KB; wholeTextForScreenReaders() relies on this figure.
    m_memory = 536870912;
    TFlatSound::setPlayHook([this] { ++m_clicks; });
    // The hook reads m_memory when it is called, so a test can change the size after init() as
    // long as it does so before creating the window.
    TfrmHuevaneAbout::setPhysicalMemorySource([this] {
        ++m_measures;
        return m_memory;
    });
}

// Both hooks hold a pointer to this object, so they are taken out again after each test.
void TestAbout::cleanup()
{
    TFlatSound::setPlayHook({});
    TfrmHuevaneAbout::setPhysicalMemorySource({});
}

void TestAbout::handCursorInstalledByFirstOpening()
{
    // Holds only while no About window has been created in this process, hence the test's place at
    // the head of the slots.
    QCOMPARE(HandPointCursor(), nullptr);
    {
        TfrmHuevaneAbout about;
        QVERIFY(HandPointCursor() != nullptr);
        QCOMPARE(about.Label5->cursor().hotSpot(), QPoint(13, 8));
        QVERIFY(!about.Label5->cursor().pixmap().isNull());
        // A label that is no link must keep an ordinary cursor shape.
        QVERIFY(about.Label1->cursor().shape() != Qt::BitmapCursor);
    }
    // The cursor belongs to the application rather than to the window: it is still there after the
    // window has gone.
    QVERIFY(HandPointCursor() != nullptr);
    QCOMPARE(HandPointCursor()->hotSpot(), QPoint(13, 8));
}

void TestAbout::eachOpeningIsFreshAndMeasures()
{
    // Opened the way the main window opens it, closed from inside its modal loop.
    QList<QString> figures;
    for (std::uint64_t memory : {std::uint64_t(1) << 30, std::uint64_t(3) << 30}) {
        m_memory = memory;
        frmHuevaneAbout = new TfrmHuevaneAbout(nullptr);
        // Read before exec(), so the figure must already be in place when the constructor returns.
        figures.append(frmHuevaneAbout->Label7->text());
        // The timer is set before exec() but fires only once the modal loop runs, so Esc arrives
        // while the window is open. Without it exec() would wait for ever.
        QTimer::singleShot(0, frmHuevaneAbout, [] { QTest::keyClick(frmHuevaneAbout, Qt::Key_Escape); });
        QCOMPARE(frmHuevaneAbout->exec(), int(QDialog::Rejected));
        delete frmHuevaneAbout;
        frmHuevaneAbout = nullptr;
    }
    // One measurement and one click sound per opening: a figure kept from the first window would
    // give a count of 1 here and the same text twice below.
    QCOMPARE(m_measures, 2);
    QCOMPARE(m_clicks, 2);
    // 2^30 bytes / 1024 = 1048576 and 3 * 2^30 / 1024 = 3145728.
    QCOMPARE(figures, QList<QString>({"1048576 KB", "3145728 KB"}));
}

// Says where a row's input goes: a mouse click on one of the two buttons, a key to the window, or
// a key to the OK button, either merely focused or held down.
enum class Press { Ok, TitlebarClose, Key, KeyOnFocusedOk, KeyWhileOkHeldBySpace };

void TestAbout::closing_data()
{
    // The mouse rows leave the key at 0, as closing() does not use it for them.
    QTest::addColumn<Press>("press");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");

    const Qt::KeyboardModifiers none;
    QTest::newRow("OK") << Press::Ok << 0 << none << true;
    QTest::newRow("title-bar close") << Press::TitlebarClose << 0 << none << true;
    QTest::newRow("Esc") << Press::Key << int(Qt::Key_Escape) << none << true;
    QTest::newRow("Shift+Esc") << Press::Key << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+Esc") << Press::Key << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("Alt+Esc") << Press::Key << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    QTest::newRow("Shift+Ctrl+Alt+Esc") << Press::Key << int(Qt::Key_Escape)
                                        << (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << true;
    QTest::newRow("Esc on focused OK") << Press::KeyOnFocusedOk << int(Qt::Key_Escape) << none << true;
    // A held button takes Esc for itself; the window must see it first.
    QTest::newRow("Esc while OK is held by Space") << Press::KeyWhileOkHeldBySpace << int(Qt::Key_Escape) << none << true;
    // From here on the keys must leave the window open. Enter and Return are among them, so no
    // button may act as the dialog's default.
    QTest::newRow("Enter") << Press::Key << int(Qt::Key_Enter) << none << false;
    QTest::newRow("Return") << Press::Key << int(Qt::Key_Return) << none << false;
    // Even with the focus on OK, Return does not press it; the focus alone must not change the
    // outcome.
    QTest::newRow("Return on focused OK") << Press::KeyOnFocusedOk << int(Qt::Key_Return) << none << false;
    QTest::newRow("Tab") << Press::Key << int(Qt::Key_Tab) << none << false;
    QTest::newRow("C") << Press::Key << int(Qt::Key_C) << none << false;
    // The key event goes straight to the widget, with no window manager in between to act on it,
    // so this checks that the window itself does nothing with Alt+F4.
    QTest::newRow("Alt+F4") << Press::Key << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::AltModifier) << false;
}

void TestAbout::closing()
{
    QFETCH(Press, press);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);

    TfrmHuevaneAbout about;
    // Counts the end of the dialog separately from its visibility, so a window that merely hid
    // itself, or finished twice, would be noticed.
    QSignalSpy finished(&about, &QDialog::finished);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    switch (press) {
    case Press::Ok:
        QTest::mouseClick(about.BtnClose, Qt::LeftButton);
        break;
    case Press::TitlebarClose:
        QTest::mouseClick(about.BtnSysClose, Qt::LeftButton);
        break;
    case Press::Key:
        QTest::keyClick(&about, Qt::Key(key), modifiers);
        break;
    case Press::KeyOnFocusedOk:
        about.BtnClose->setFocus();
        QTest::keyClick(about.BtnClose, Qt::Key(key), modifiers);
        break;
    case Press::KeyWhileOkHeldBySpace:
        about.BtnClose->setFocus();
        QTest::keyPress(about.BtnClose, Qt::Key_Space);
        // Makes sure Space really holds the button; otherwise this row would only repeat the one
        // with OK focused.
        QVERIFY(about.BtnClose->isDown());
        QTest::keyClick(about.BtnClose, Qt::Key(key), modifiers);
        break;
    }

    // Closing gives exactly one click sound whichever way it is done, and a key that does not
    // close gives none.
    QCOMPARE(m_clicks, closes ? 1 : 0);
    QCOMPARE(about.isVisible(), !closes);
    QCOMPARE(finished.count(), closes ? 1 : 0);
    // The spy has an entry to look at only when the window closed. The result is Rejected for the
    // OK button as well.
    if (closes)
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
}

void TestAbout::memoryFigure_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");

    // The division by 1024 drops the remainder: 1023 bytes give 0 KB.
    QTest::newRow("less than 1 KB") << quint64(1023) << "0 KB";
    QTest::newRow("512 MiB") << quint64(536870912) << "524288 KB";
    // 4294967295 / 1024 is just under 4194304, so it shows as 4194303, not rounded up.
    QTest::newRow("4 GiB - 1") << quint64(4294967295u) << "4194303 KB";
    QTest::newRow("16 GiB, past 32 bits") << quint64(17179869184ull) << "16777216 KB";
    // 2^42 / 2^10 = 2^32, one more than an unsigned 32-bit count can hold, so the KB figure needs
    // 64 bits too.
    QTest::newRow("4 TiB, past a signed 32-bit KB count") << quint64(4398046511104ull) << "4294967296 KB";
}

void TestAbout::memoryFigure()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, text);

    // Must come before the window is created, since the constructor takes the measurement.
    m_memory = bytes;
    TfrmHuevaneAbout about;
    QCOMPARE(about.Label7->text(), text);
    // Sized to its text and grown to the left.
    QCOMPARE(about.Label7->width(), about.Label7->sizeHint().width());
    // The right edge stays at 335 whatever the length of the text, so \"0 KB\" starts further
    // right than \"4294967296 KB\".
    QCOMPARE(about.Label7->x() + about.Label7->width(), 335);
    QCOMPARE(about.Label7->y(), 168);
    QCOMPARE(m_measures, 1);
}

void TestAbout::memoryFigureOfThisMachine()
{
    // Takes out the hook from init(), so the window measures the machine itself instead of
    // reporting 512 MiB.
    TfrmHuevaneAbout::setPhysicalMemorySource({});
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        QSKIP("no /proc/meminfo to compare with");
    // The multiline option lets ^ and $ match at each line of the file rather than only at its two
    // ends. The file's kB are units of 1024 bytes, so the digits can be compared as they are.
    const auto match = QRegularExpression(QStringLiteral("^MemTotal:\\s+(\\d+) kB$"),
                                          QRegularExpression::MultilineOption)
                           .match(QString::fromLatin1(meminfo.readAll()));
    QVERIFY(match.hasMatch());

    TfrmHuevaneAbout about;
    QCOMPARE(about.Label7->text(), match.captured(1) + QStringLiteral(" KB"));
}

void TestAbout::mailLink()
{
    UrlCatcher catcher;
    // Routes mailto links to the catcher, so that no mail program is started by the test.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    TfrmHuevaneAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    // A press that ends outside the label is no click.
    QTest::mousePress(about.Label5, Qt::LeftButton, {}, QPoint(2, 2));
    // The release lies above and to the left of the label. Together with the right-button click
    // below it must leave the catcher empty.
    QTest::mouseRelease(about.Label5, Qt::LeftButton, {}, QPoint(-5, -5));
    QTest::mouseClick(about.Label5, Qt::RightButton);
    QCOMPARE(catcher.urls.size(), 0);

    QTest::mouseClick(about.Label5, Qt::LeftButton);
    // Done before the checks below, because a failing QCOMPARE returns from the test at once and
    // would leave the handler in place.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.at(0);
    QVERIFY(url.isValid());
    // Compares the encoded form, so the address, the subject and their escaping are all fixed to
    // the byte.
    QCOMPARE(url.toEncoded(), QByteArray("mailto:orvik@example.com?subject=OrvikHuevane"));
    // Following the link makes no click sound and, as the next check shows, leaves the window
    // open.
    QCOMPARE(m_clicks, 0);
    QVERIFY(about.isVisible());

    // The label names the same address the link uses, and its hint repeats it.
    const auto address = QRegularExpression(QStringLiteral("^Orvik \\((\\S+@example\\.com)\\)$"))
                             .match(about.Label5->text());
    QVERIFY2(address.hasMatch(), qPrintable(about.Label5->text()));
    // In a mailto URL the path is the bare address; the subject is in the query and does not
    // disturb the comparison.
    QCOMPARE(url.path(), address.captured(1));
    QCOMPARE(TFlatHint::hint(about.Label5), QStringLiteral("MailTo:\n") + about.Label5->text());
}

void TestAbout::closeGlyphFollowsActivation()
{
    TfrmHuevaneAbout about;
    about.show();
    about.activateWindow();
    // Activation reaches the window through the event loop, so the colour may be read only after
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QCOMPARE(about.BtnSysClose->fontColor(), huevane::FlatWhite);

    // A second window has to take the activation away, as the glyph's colour follows the active
    // state of the About window.
    QWidget other;
    other.setGeometry(0, 0, 50, 50);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(about.BtnSysClose->fontColor(), huevane::FlatInactiveCaptionColor);

    // Going back shows that the change works in both directions, not just on the first loss of
    // activation.
    about.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QCOMPARE(about.BtnSysClose->fontColor(), huevane::FlatWhite);
}

void TestAbout::framePanelAndPicturePixels()
{
    TfrmHuevaneAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QImage image = about.grab().toImage();
    // Also guards the coordinates below: the last column is 349 and the last row 305, which holds
    // only for an image of this size.
    QCOMPARE(image.size(), QSize(350, 306));

    const QColor black(0, 0, 0), windowColour(215, 215, 200), grey(128, 128, 128), white(255, 255, 255);
    const struct {
        QPoint at;
        QColor colour;
        const char *what;
    } pixels[] = {
        {{0, 150}, black, "left frame"},
        {{349, 150}, black, "right frame"},
        {{175, 305}, black, "bottom frame"},
        {{0, 305}, black, "bottom-left corner"},
        {{349, 305}, black, "bottom-right corner"},
        {{20, 9}, black, "title bar"},
        {{1, 150}, windowColour, "inside the left frame"},
        {{348, 304}, windowColour, "inside the bottom-right corner"},
        {{200, 152}, grey, "separator, upper row"},
        {{200, 153}, white, "separator, lower row"},
        {{200, 151}, windowColour, "above the separator"},
        {{200, 154}, windowColour, "below the separator"},
        {{8, 79}, windowColour, "picture's transparent bottom-left pixel"},
        {{55, 32}, windowColour, "picture's transparent top-right pixel"},
    };
    // The message gives the place, the position and the colour found, so a failure can be
    // understood without the image.
    for (const auto &p : pixels)
        QVERIFY2(image.pixelColor(p.at) == p.colour,
                 qPrintable(QStringLiteral("%1 at %2,%3 is %4")
                                .arg(QLatin1String(p.what))
                                .arg(p.at.x())
                                .arg(p.at.y())
                                .arg(image.pixelColor(p.at).name())));
    // The picture itself is drawn: not every pixel of it shows the window.
    int drawn = 0;
    // The picture covers columns 8 to 55 and rows 32 to 79, 48 by 48 pixels; the two transparent
    // pixels checked above are its corners.
    for (int y = 32; y < 80; ++y)
        for (int x = 8; x < 56; ++x)
            drawn += image.pixelColor(x, y) != windowColour;
    // At least a quarter must differ from the window colour: more than 576 of 2304 pixels.
    QVERIFY(drawn > 48 * 48 / 4);
}

void TestAbout::labelsAndFocus()
{
    TfrmHuevaneAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    // With plain text, characters such as < or & in a label are shown as they are and never read
    // as markup.
    for (QLabel *label : about.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    // Only the two close buttons and the mail link show hints; none takes Tab.
    for (QWidget *widget : about.findChildren<QWidget *>()) {
        // Tests the Tab bit alone, so a widget may still take the focus by a click or by
        // setFocus().
        QVERIFY2(!(widget->focusPolicy() & Qt::TabFocus), qPrintable(widget->objectName()));
        const bool hinted = widget == about.BtnClose || widget == about.BtnSysClose || widget == about.Label5;
        QCOMPARE(TFlatHint::isHintShown(widget), hinted);
    }
    QCOMPARE(TFlatHint::hint(about.BtnClose), QStringLiteral("Close"));
    QCOMPARE(TFlatHint::hint(about.BtnSysClose), QStringLiteral("Close"));
    // The close glyph is read out by what it does, not as its font letter.
    const struct {
        QWidget *control;
        const char *name;
    } named[] = {{about.BtnSysClose, "Close"}, {about.BtnClose, "OK"}, {about.Label5, "Orvik (orvik@example.com)"}};
    for (const auto &n : named)
        QCOMPARE(QAccessible::queryAccessibleInterface(n.control)->text(QAccessible::Name),
                 QString::fromLatin1(n.name));

    // The description wraps onto several lines within 245 pixels.
    QCOMPARE(about.Label8->width(), 245);
    // Three line heights prove that the text wrapped; the upper bound proves that it still fits in
    // its panel with 8 pixels to spare.
    QVERIFY(about.Label8->height() >= 3 * about.Label8->fontMetrics().height());
    QVERIFY(about.Label8->height() <= about.Panel2->height() - 8);

    about.BtnClose->setFocus();
    QTest::keyClick(about.BtnClose, Qt::Key_Tab);
    // Tab has nowhere to go, so the focus stays on the button that had it.
    QCOMPARE(QApplication::focusWidget(), about.BtnClose);
}

// Under a dark desktop palette the window looks exactly as under the light one.
void TestAbout::darkDesktopTheme()
{
    // The palette belongs to the whole application, so the old one is kept to be put back for the
    // tests that follow.
    const QPalette saved = QApplication::palette();
    QImage light;
    {
        TfrmHuevaneAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // Taken in a scope of its own, so that the light window is gone before the palette changes
        // and the second one is built under the dark palette.
        light = about.grab().toImage();
    }
    QPalette dark(QColor(0xF0, 0xF0, 0xF0), QColor(0x30, 0x30, 0x30), QColor(0x50, 0x50, 0x50),
                  QColor(0x18, 0x18, 0x18), QColor(0x28, 0x28, 0x28), QColor(0xEE, 0xEE, 0xEE),
                  QColor(Qt::white), QColor(0x10, 0x10, 0x10), QColor(0x20, 0x20, 0x20));
    QApplication::setPalette(dark);
    QImage shown;
    {
        TfrmHuevaneAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        shown = about.grab().toImage();
    }
    // Put back before the images are compared, since a mismatch ends the test there.
    QApplication::setPalette(saved);
    QCOMPARE(shown, light);
    // "Version 1.3" is dark text on the window colour.
    int black = 0;
    // Two equal images could both lack the text. This counts the dark pixels, grey level below 90,
    // in the 53 by 13 pixels where it stands.
    for (int y = 96; y < 109; ++y)
        for (int x = 64; x < 117; ++x)
            black += qGray(shown.pixel(x, y)) < 90;
    QVERIFY(black > 10);
    QCOMPARE(shown.pixelColor(200, 100), QColor(215, 215, 200));
}

// The mail label is a link whose press opens the mail address, no click.
void TestAbout::mailLinkForScreenReaders()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    TfrmHuevaneAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Asks Qt's accessibility interfaces directly, so no screen reader has to be running.
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(&about);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("About"));
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(about.Label5);
    QCOMPARE(link->role(), QAccessible::Link);
    QVERIFY(link->state().linked);
    // Presses the link as assistive software would, without any mouse event.
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits for the link rather than checking at once, so it may also be opened later from the
    // event loop; 20 seconds is the limit, not a fixed delay.
    QTRY_COMPARE_WITH_TIMEOUT(catcher.urls.size(), 1, 20000);
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(catcher.urls[0].scheme(), QStringLiteral("mailto"));
    QVERIFY(catcher.urls[0].toString().contains(QStringLiteral("orvik@example.com")));
    QCOMPARE(m_clicks, 0);
    QVERIFY(about.isVisible());
}

// A screen reader reads a window's labels that label nothing and whose names
// have three words or more, in reading order; every text of the window's
// labels reaches it that way, the memory figure included, and in order.
void TestAbout::wholeTextForScreenReaders()
{
    TfrmHuevaneAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QList<QLabel *> labels;
    // Labels without text, such as one that only shows a picture, have nothing to be read and are
    // left out.
    for (QLabel *label : about.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            labels.append(label);
    // A label's own position is relative to its parent. Mapping it to the window makes labels
    // inside a panel comparable with those outside.
    auto top = [&about](QLabel *l) { return l->mapTo(&about, QPoint(0, 0)); };
    // Reading order is top to bottom, then left to right for labels whose tops are level.
    std::sort(labels.begin(), labels.end(), [&](QLabel *a, QLabel *b) {
        return std::pair(top(a).y(), top(a).x()) < std::pair(top(b).y(), top(b).x());
    });
    QStringList read;
    for (QLabel *label : labels) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
        const QString name = iface->text(QAccessible::Name);
        // Only these labels are read out on their own. A short label, such as one holding just a
        // number and \"KB\", must therefore reach the reader as part of another label's name.
        if (iface->role() == QAccessible::StaticText && iface->relations().isEmpty()
            && name.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= 3)
            read.append(name);
    }
    const QString heard = read.join(QLatin1Char(' '));
    qsizetype at = 0;
    for (QLabel *label : labels) {
        if (label == about.Label5)
            continue; // the mail link, read as a link
        // Each search starts where the previous text ended, so a text that is present but comes
        // too early counts as missing.
        const qsizetype found = heard.indexOf(label->text(), at);
        QVERIFY2(found >= 0, qPrintable(label->text() + QStringLiteral(" not in reading order in: ") + heard));
        at = found + label->text().size();
    }
    // The caption and the figure must be heard as one phrase: 536870912 / 1024 = 524288.
    QVERIFY(heard.contains(QStringLiteral("Memory available to Windows: 524288 KB")));
}

// Creates the QApplication that the windows need and runs the slots in the order of their
// declaration.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
