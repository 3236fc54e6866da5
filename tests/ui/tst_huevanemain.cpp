// SPDX-License-Identifier: MIT
// The main window and the application shell driven through real clicks and
// keys, with a recording click sound and a capturing error box.
#include "ui/HuevaneAbout.h"
#include "ui/HuevaneApplication.h"
#include "ui/HuevaneMain.h"
#include "ui/HuevaneMainControls.h"
#include "ui/accessibility.h"
#include "ui/activewindow.h"
#include "ui/flat/flat.h"
#include "settings/qtprojectsettings.h"

#include <QAccessible>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

using huevane::TColor;

namespace {

// What the notation fields held when a click sounded.
struct Click {
    QString delphi, html, decimal, red;
};

struct Box {
    QString caption, text;
};

// A fixed desktop scheme, so system colours resolve the same everywhere.
TColor FixedSystemColor(int index)
{
    // Index 15 gets three different channel values, so swapped channels would show. Red is the
    // lowest byte: 0x00C0D0E0 reads as red 224, green 208, blue 192, the numbers the system colour
    // rows below expect.
    return index == 15 ? 0x00C0D0E0 : huevane::StandardSystemColor(index);
}

template <typename T> T *findTopLevel()
{
    // Hidden windows are passed over, so a dialog that was closed but still exists is not taken
    // for an open one. With several visible windows of type T the first in Qt's list is returned.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// A dark desktop palette, as a dark colour scheme of the desktop gives it.
QPalette DarkDesktopPalette()
{
    // The constructor takes window text, button, light, dark, mid, text, bright text, base and
    // window, in that order. Text is therefore 0xEEEEEE and window 0x202020, the two values
    // darkDesktopTheme() looks for.
    QPalette pal(QColor(0xF0, 0xF0, 0xF0), QColor(0x30, 0x30, 0x30), QColor(0x50, 0x50, 0x50),
                 QColor(0x18, 0x18, 0x18), QColor(0x28, 0x28, 0x28), QColor(0xEE, 0xEE, 0xEE),
                 QColor(Qt::white), QColor(0x10, 0x10, 0x10), QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    pal.setColor(QPalette::ButtonText, QColor(0xFA, 0xFA, 0xFA));
    return pal;
}

// Puts the application's palette back when the test ends.
struct RestoreApplicationPalette {
    // The palette is saved when the object is constructed, so it has to stand before the test's
    // first setPalette(). The destructor also runs when a failed check returns early from the
    // test.
    QPalette saved = QApplication::palette();
    ~RestoreApplicationPalette() { QApplication::setPalette(saved); }
};

// The texts of the notifications that appeared, as a screen reader is told
// of them.
QStringList &announced()
{
    // One list for the whole process, because the recorder and the tests share it. init() empties
    // it, and tests empty it again after their own setup.
    static QStringList texts;
    return texts;
}

class NotificationRecorder : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // init() installs this filter on the window's announcers. A Show event counts only when
        // the object's accessible role is Notification, and the accessible name is what gets
        // recorded, not the widget's own text.
        if (event->type() == QEvent::Show) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(watched);
            if (iface && iface->role() == QAccessible::Notification)
                announced().append(iface->text(QAccessible::Name));
        }
        return false;
    }
};

// Calls back on every event of one type that reaches the watched object.
class EventSpy : public QObject {
public:
    EventSpy(QEvent::Type type, std::function<void()> seen) : m_type(type), m_seen(std::move(seen)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A filter runs before the watched object handles the event, so the callback sees the
        // object's state from before that handling. The callback may refer to locals of the test,
        // so the filter must be removed before those go.
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

// Timers of the running test; dropped between tests.
QObject *watchers = nullptr;

// Runs action once a visible top-level T exists (the modal loop is running).
template <typename T> void whenShown(std::function<void(T *)> action)
{
    // A modal dialog blocks the click that opens it, so a test has to call this before the click;
    // the timer then polls from inside the dialog's own event loop. Being a child of watchers, a
    // timer whose window never came is deleted in cleanup() and cannot act on the next test's
    // windows.
    auto *timer = new QTimer(watchers ? watchers : qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (T *w = findTopLevel<T>()) {
            // The timer is stopped before the action runs, because an action may wait in a nested
            // event loop, where the timer would fire again. It is deleted later, not at once,
            // since the lambda that is running belongs to its connection.
            timer->deleteLater();
            timer->stop();
            action(w);
        }
    });
    timer->start(20);
}

} // namespace

// QtTest runs init() before and cleanup() after each test row, so a row gets a new window, empty
// records and no stored settings. The click hook stores a snapshot of the controls and the error
// hook stores caption and text, so tests can check both what happened and in which order. A slot
// whose name ends in _data supplies the rows for the slot named without it. Tests about stored
// settings or start errors throw the window from init() away and build their own.
class TestHuevaneMain : public QObject {
    Q_OBJECT
    std::unique_ptr<TfrmHuevaneMain> m_form;
    QList<Click> m_clicks;
    QList<Box> m_boxes;
    NotificationRecorder m_notifications;

    TfrmHuevaneMain &form() { return *m_form; }
    // Called from inside the click sound hook, so it shows which controls had already been updated
    // when the sound played.
    Click snapshot() const
    {
        return {m_form->edDelphi->text(), m_form->edHtml->text(), m_form->edDecimal->text(),
                m_form->lbRed->text()};
    }

private slots:
    void init()
    {
        // The colour lookup, the hooks and the removal of the settings file all come before the
        // window is built: it takes its place from that file, and an error at start must reach
        // m_boxes instead of a real box that waits for a click.
        huevane::SetSystemColorLookup(FixedSystemColor);
        m_clicks.clear();
        m_boxes.clear();
        watchers = new QObject(this);
        announced().clear();
        TFlatSound::setPlayHook([this] { m_clicks.append(snapshot()); });
        THuevaneApplication::setErrorBoxHook(
            [this](const QString &caption, const QString &text) { m_boxes.append({caption, text}); });
        // Each test starts from the form description, not from what the last one saved.
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvik/OrvikHuevane.conf"));
        m_form = std::make_unique<TfrmHuevaneMain>();
        // The global has to be set before show(), because an error box raised during the start can
        // make a hook read it.
        frmHuevaneMain = m_form.get();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // Only the announcers of this window are watched. A window that a test builds for itself
        // has no recorder unless the test installs one.
        for (TAnnouncer *announcer : m_form->findChildren<TAnnouncer *>())
            announcer->installEventFilter(&m_notifications);
    }

    void cleanup()
    {
        // The watchers go first, so that no pending timer acts while the window is taken down. The
        // window goes before the hooks are cleared, because it saves its settings on the way out
        // and an error from that save has to reach the hook. The global is cleared last of these,
        // since handlers of formDestroying may read it.
        delete watchers;
        watchers = nullptr;
        m_form.reset();
        frmHuevaneMain = nullptr;
        TFlatSound::setPlayHook({});
        THuevaneApplication::setErrorBoxHook({});
    }

    void initialState()
    {
        auto &f = form();
        QCOMPARE(f.size(), QSize(507, 175));
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        // 16384255 is 0x00FA00FF: blue 0xFA in the third byte, green 0, red 0xFF in the lowest.
        // That gives the channel texts 255, 0 and 250 checked next.
        QCOMPARE(f.Color(), 16384255);
        QCOMPARE(f.RedText() + "," + f.GreenText() + "," + f.BlueText(), std::string("255,0,250"));
        QCOMPARE(f.RedSwatch(), 255);
        QCOMPARE(f.GreenSwatch(), 0);
        QCOMPARE(f.BlueSwatch(), 255); // not the 250 ShowColor would give
        QCOMPARE(f.DelphiText() + " " + f.HtmlText() + " " + f.DecimalText(),
                 std::string("$00FA00FF #FF00FA 16384255"));
        QCOMPARE(f.ColorDialog1->property("Color").toInt(), 0);
        QCOMPARE(f.property("Position").toInt(), int(TfrmHuevaneMain::poScreenCenter));
        // Centred on its screen.
        const QRect screen = f.screen()->geometry();
        // Adds no screen origin, so it holds for a screen that starts at 0, 0. On an 800 x 800
        // screen the expected place would be 146, 312, as the integer division drops the halves.
        QCOMPARE(f.pos(), QPoint((screen.width() - 507) / 2, (screen.height() - 175) / 2));
        QVERIFY(m_clicks.isEmpty());

        // What the window shows: frame, bar, window colour, panel, swatches.
        const QImage img = f.grab().toImage();
        // The sums are offsets of nested controls plus a few pixels to get past the border: 8 +
        // 120 + 10 and 24 + 8 + 5 give pixel 138, 37, which shows the current colour 255, 0, 250.
        // The points at 0, 506 and 174 lie on the outermost pixels of the 507 x 175 window.
        const struct {
            QPoint at;
            QRgb rgb;
        } pixels[] = {
            {{0, 100}, qRgb(0, 0, 0)},         {{506, 100}, qRgb(0, 0, 0)},
            {{250, 174}, qRgb(0, 0, 0)},       {{100, 5}, qRgb(0, 0, 0)},
            {{300, 150}, qRgb(215, 215, 200)}, {{8 + 120 + 10, 24 + 8 + 5}, qRgb(255, 0, 250)},
            {{8 + 81 + 5, 24 + 56 + 5}, qRgb(255, 0, 0)}, {{8 + 81 + 5, 24 + 32 + 5}, qRgb(0, 0, 0)},
        };
        for (const auto &p : pixels)
            QVERIFY2(img.pixel(p.at) == p.rgb,
                     qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(p.at.x()).arg(p.at.y())
                                    .arg(img.pixel(p.at), 8, 16)));
    }

    void propertiesFoundByName_data()
    {
        QTest::addColumn<QString>("entry");
        // The text serves as both row name and entry: the object's name, a dot, then the
        // property's name.
        for (const char *e : {"pnlColor.Color", "ColorDialog1.Color", "lbRed.Caption", "lbBlue.Caption",
                              "lbGreen.Caption", "edRed.ColorFlat", "edGreen.ColorFlat", "edBlue.ColorFlat",
                              "edDelphi.Text", "edHtml.Text", "edDecimal.Text"})
            QTest::newRow(e) << QString::fromLatin1(e);
    }

    void propertiesFoundByName()
    {
        QFETCH(QString, entry);
        const QStringList parts = entry.split(QLatin1Char('.'));
        QObject *o = form().findChild<QObject *>(parts[0]);
        QVERIFY(o);
        const QByteArray prop = parts[1].toLatin1();
        const QVariant before = o->property(prop);
        // property() gives an invalid variant for a name the object does not know, and
        // setProperty() returns false when it has to create a dynamic property. The two checks
        // together prove that the property is declared by the class.
        QVERIFY(before.isValid());
        // Writing the property writes the converter state in place.
        const QVariant other = before.typeId() == QMetaType::QString ? QVariant(QStringLiteral("77"))
                                                                     : QVariant(77);
        QVERIFY(o->setProperty(prop, other));
        QCOMPARE(o->property(prop), other);
    }

    // A notation typed in, the "<<<" beside it pressed: the colour, channels
    // and all three notations follow, with one click after ShowColor and
    // before the notations are written.
    void backwardConversions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("channels");
        QTest::addColumn<QString>("notations");
        QTest::newRow("html") << "btnConvertHtml" << "edHtml" << "#00FF80" << 0x0080FF00 << "0 255 128"
                              << "$0080FF00 #00FF80 8453888";
        // Three digits are not doubled as CSS would do. #FFF becomes 0x00000FFF, which is red 255,
        // green 15 and blue 0, and is written back as #FF0F00.
        QTest::newRow("html short") << "btnConvertHtml" << "edHtml" << "#FFF" << 0x00000FFF << "255 15 0"
                                    << "$00000FFF #FF0F00 4095";
        // The colour keeps its system value 0x8000000F, and the Delphi field gets the name back in
        // its proper case. Channels, HTML and decimal show what the lookup gives for index 15:
        // 0x00C0D0E0 is 12636384.
        QTest::newRow("delphi system colour")
            << "btnConvertDelphi" << "edDelphi" << "clbtnface" << int(0x8000000Fu) << "224 208 192"
            << "clBtnFace #E0D0C0 12636384";
        QTest::newRow("delphi number") << "btnConvertDelphi" << "edDelphi" << "$000000ff" << 255 << "255 0 0"
                                       << "clRed #FF0000 255";
        QTest::newRow("decimal hex") << "btnConvertDecimal" << "edDecimal" << "$FF" << 255 << "255 0 0"
                                     << "clRed #FF0000 255";
        // 16777216 is 0x01000000. The top byte survives in the colour, the Delphi text and the
        // decimal text, but it belongs to no channel, so the channels and the HTML text are all
        // zero.
        QTest::newRow("decimal high byte") << "btnConvertDecimal" << "edDecimal" << "16777216" << 16777216
                                           << "0 0 0" << "$01000000 #000000 16777216";
    }

    void backwardConversions()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, color);
        QFETCH(QString, channels);
        QFETCH(QString, notations);
        auto &f = form();
        auto *edit = f.findChild<TFlatEdit *>(field);
        // Real clicks and key presses go through the field's own input handling. Selecting
        // everything first makes the typed text replace the old one.
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Taken after the typing, so it holds the typed text. The snapshot from the click must
        // equal it in all three notations and yet already carry the new red channel, which pins
        // the order: colour, sound, notations.
        const Click before = snapshot();

        QTest::mouseClick(f.findChild<TFlatButton *>(button), Qt::LeftButton);

        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(f.Color(), color);
        QCOMPARE(QStringList({f.lbRed->text(), f.lbGreen->text(), f.lbBlue->text()}).join(' '), channels);
        QCOMPARE(QStringList({f.edDelphi->text(), f.edHtml->text(), f.edDecimal->text()}).join(' '), notations);
        // A conversion sets the swatches from the channels. This differs from the start, where the
        // blue swatch holds 255 beside the channel text 250.
        QCOMPARE(f.RedSwatch(), f.lbRed->text().toInt());
        QCOMPARE(f.BlueSwatch(), f.lbBlue->text().toInt());
        QCOMPARE(m_clicks.size(), 1);
        // The click came after the colour was shown, before any notation was written.
        QCOMPARE(m_clicks[0].delphi, before.delphi);
        QCOMPARE(m_clicks[0].html, before.html);
        QCOMPARE(m_clicks[0].decimal, before.decimal);
        QCOMPARE(m_clicks[0].red, f.lbRed->text());
    }

    // A refused text: the box with the message and its full stop, no click,
    // every control as it was; and the window still converts afterwards.
    void refusedTexts_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The message quotes the number text made from the input, not the input itself. The red
        // pair comes last there, so #GG0000 is reported as $000000GG.
        QTest::newRow("html") << "btnConvertHtml" << "edHtml" << "#GG0000"
                              << "'$000000GG' is not a valid integer value.";
        // The blank at the end is neither trimmed nor forgiven: clRed alone converts, with the
        // blank it is refused, and the message quotes it blank included.
        QTest::newRow("delphi trailing blank") << "btnConvertDelphi" << "edDelphi" << "clRed "
                                               << "'clRed ' is not a valid integer value.";
        QTest::newRow("decimal markup") << "btnConvertDecimal" << "edDecimal" << "<b>1</b>"
                                        << "'<b>1</b>' is not a valid integer value.";
    }

    void refusedTexts()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto &f = form();
        auto *edit = f.findChild<TFlatEdit *>(field);
        edit->setText(typed);
        // The picture is taken with the refused text already in the field, so the comparison after
        // the click also proves that this text was left standing.
        const QImage before = f.grab().toImage();

        QTest::mouseClick(f.findChild<TFlatButton *>(button), Qt::LeftButton);

        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].caption, QStringLiteral("OrvHuevane"));
        QCOMPARE(m_boxes[0].text, message);
        QVERIFY(m_clicks.isEmpty());
        QCOMPARE(f.grab().toImage(), before);

        // The application carries on.
        QTest::mouseClick(f.btnConvert, Qt::LeftButton);
        // The forward conversion starts from the channels, which the refusal left at 255, 0 and
        // 250. It therefore overwrites the refused text with #FF00FA and gives the first click of
        // this test.
        QCOMPARE(m_clicks.size(), 1);
        QCOMPARE(f.edHtml->text(), QStringLiteral("#FF00FA"));
    }

    // A channel text that is no integer (only through stored settings):
    // the click sounds, then the box; the notations keep their texts.
    void forwardRefused()
    {
        auto &f = form();
        // The property is used because the label is not a control the user can type into.
        f.lbGreen->setProperty("Caption", QStringLiteral("x"));
        // A marker that any write of the notations would replace. The HTML field still holds its
        // start text, so on its own it would prove little.
        f.edDelphi->setText(QStringLiteral("keep"));
        QTest::mouseClick(f.btnConvert, Qt::LeftButton);
        // A forward conversion sounds before it reads the channels, so a refusal still has its
        // click. The backward conversions sound only after the text was accepted.
        QCOMPARE(m_clicks.size(), 1);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].text, QStringLiteral("'x' is not a valid integer value."));
        QCOMPARE(f.edDelphi->text(), QStringLiteral("keep"));
        QCOMPARE(f.edHtml->text(), QStringLiteral("#FF00FA"));
    }

    void fullStop_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("shown");
        // In ASCII order the rows lie on both sides of the full stop. Last characters up to and
        // including it (blank, bang, paren, comma, hyphen) leave the message as it is; the slash,
        // which comes right after it, and the digit, letter and non-ASCII rows get a full stop
        // added. An empty message stays empty.
        QTest::newRow("empty") << QByteArray("") << "";
        QTest::newRow("letter") << QByteArray("bad value") << "bad value.";
        QTest::newRow("full stop") << QByteArray("done.") << "done.";
        QTest::newRow("blank") << QByteArray("x ") << "x ";
        QTest::newRow("bang") << QByteArray("x!") << "x!";
        QTest::newRow("paren") << QByteArray("(x)") << "(x)";
        QTest::newRow("comma") << QByteArray("x,") << "x,";
        QTest::newRow("hyphen") << QByteArray("x-") << "x-";
        QTest::newRow("slash") << QByteArray("x/") << "x/.";
        QTest::newRow("digit") << QByteArray("x0") << "x0.";
        QTest::newRow("non-ascii") << QByteArray("caf\xc3\xa9") << QString::fromUtf8("caf\xc3\xa9.");
    }

    void fullStop()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, shown);
        // Checked twice, on the function alone and through ShowMessage(), so the hook is known to
        // receive the finished text.
        QCOMPARE(ErrorBoxText(message.toStdString()), shown);
        THuevaneApplication::ShowMessage(message.toStdString());
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].text, shown);
    }

    // The real box: plain text, stop icon, one OK, on screen even for a huge
    // text; the window is active again afterwards.
    void errorBox()
    {
        // Without a hook the real message box opens and blocks, so the callback given to
        // whenShown() has to press OK.
        THuevaneApplication::setErrorBoxHook({});
        auto &f = form();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The markup at the start would turn the digits italic and vanish if the box read it as
        // rich text. The length is 3 + 100000 characters, the 100003 checked at the end.
        f.edDecimal->setText(QStringLiteral("<i>") + QString(100000, QLatin1Char('9')));
        QRect boxRect, okRect;
        QString title, text;
        Qt::TextFormat format = Qt::AutoText;
        int buttons = 0;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool modal = false;
        QWidget *owner = nullptr;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            // Everything is copied out here and compared only after the click, because the box no
            // longer exists once the conversion returns. A failed comparison in this lambda would
            // also leave only the lambda, with the box still open.
            boxRect = box->frameGeometry();
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            buttons = box->buttons().size();
            icon = box->icon();
            modal = box->isModal();
            owner = box->parentWidget();
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            // The button's rectangle is mapped into the box, so that the later containment check
            // finds an OK button pushed out of the box by a long text.
            okRect = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QTest::mouseClick(f.btnConvertDecimal, Qt::LeftButton);

        QCOMPARE(title, QStringLiteral("OrvHuevane"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, 1);
        QVERIFY(modal);
        QCOMPARE(owner, &f);
        QVERIFY(text.startsWith(QStringLiteral("'<i>999")));
        QVERIFY(text.endsWith(QStringLiteral("is not a valid integer value.")));
        // U+2026 is the ellipsis: the long text is cut in the middle, and the start and end
        // checked above remain.
        QVERIFY(text.contains(QChar(0x2026)));
        const QRect screen = f.screen()->availableGeometry();
        QVERIFY2(screen.contains(boxRect), qPrintable(QStringLiteral("box %1x%2").arg(boxRect.width())
                                                          .arg(boxRect.height())));
        QVERIFY(QRect(QPoint(0, 0), boxRect.size()).contains(okRect));
        // The window system hands the activation back some time after the box has closed, so the
        // check is repeated until it holds.
        QTRY_VERIFY(f.isActiveWindow());
        // Only the text shown in the box is shortened; the field keeps all it had.
        QCOMPARE(f.edDecimal->text().size(), 100003);
    }

    // Whatever the refused text holds, the real box stays small enough for a
    // 1024 x 768 screen with a title bar and a panel, OK included.
    void errorBoxFitsSmallScreens_data()
    {
        QTest::addColumn<QString>("typed");
        // The rows strain different limits: one unbreakable line for the width, many short lines
        // for the height, then 200 lines of 59 letters and a line feed for both. The last row
        // breaks its lines with a bare carriage return.
        QTest::newRow("100 000 digits") << QString(100000, QLatin1Char('9'));
        QTest::newRow("5 000 lines") << QStringLiteral("x\n").repeated(5000);
        QTest::newRow("lines of 60 characters") << (QString(59, QLatin1Char('w')) + QLatin1Char('\n')).repeated(200);
        QTest::newRow("carriage returns") << QStringLiteral("x\r").repeated(5000);
    }

    void errorBoxFitsSmallScreens()
    {
        QFETCH(QString, typed);
        THuevaneApplication::setErrorBoxHook({});
        auto &f = form();
        f.edDecimal->setText(typed);
        QSize boxSize;
        QRect okRect;
        QString text;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            boxSize = box->frameGeometry().size();
            text = box->text();
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            okRect = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QTest::mouseClick(f.btnConvertDecimal, Qt::LeftButton);

        // On a 1024 x 768 screen the limits leave 24 pixels of width and 168 of height for title
        // bar and panel.
        QVERIFY2(boxSize.height() <= 600 && boxSize.width() <= 1000,
                 qPrintable(QStringLiteral("box %1x%2").arg(boxSize.width()).arg(boxSize.height())));
        QVERIFY(QRect(QPoint(0, 0), boxSize).contains(okRect));
        // Both ends of the message are still there.
        QVERIFY(text.startsWith(QLatin1Char('\'') + typed.left(1)));
        QVERIFY(text.endsWith(QStringLiteral("' is not a valid integer value.")));
        QCOMPARE(f.edDecimal->text(), typed);
    }

    // A modal window that closes gives the activation back to the window
    // that had it, so the keyboard works on at once.
    void activeAgainAfterModal_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("accept");
        QTest::newRow("About") << "BtnAbout" << false;
        QTest::newRow("colour dialog, OK") << "pnlColor" << true;
        QTest::newRow("colour dialog, cancel") << "pnlColor" << false;
    }

    void activeAgainAfterModal()
    {
        QFETCH(QString, opener);
        QFETCH(bool, accept);
        auto &f = form();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        bool modalWasActive = false;
        // Both the About window and the colour dialog are found as a QDialog, so one callback
        // serves all rows.
        whenShown<QDialog>([&](QDialog *d) {
            // Waiting inside the callback proves that the modal window really took the activation.
            // Without that, the window being active afterwards would show nothing.
            modalWasActive = QTest::qWaitForWindowActive(d);
            if (accept)
                d->accept();
            else
                d->reject();
        });
        QTest::mouseClick(f.findChild<QWidget *>(opener), Qt::LeftButton);
        QVERIFY(modalWasActive);
        // Qt may have no focus widget at this point, in which case the key goes to the window
        // itself a few lines down.
        QTRY_VERIFY(f.isActiveWindow());
        // Tab works again without a click into the window.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Tab);
        // Which of the two fields comes next depends on where the focus stood, so either is
        // accepted; what counts is that Tab moved it into a field.
        QVERIFY(QApplication::focusWidget() == f.edDelphi || QApplication::focusWidget() == f.edHtml);
    }

    // Only a notation field or a flat button takes the focus on a click:
    // clicks anywhere else leave it in the field, where C and A are typed.
    void clicksLeaveTheFocusInTheField_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("title bar") << "FlatTitlebar1" << QPoint(100, 8);
        QTest::newRow("label") << "lbConvert" << QPoint(5, 5);
        QTest::newRow("channel text") << "lbRed" << QPoint(3, 5);
        QTest::newRow("flat panel") << "FlatPanel2" << QPoint(170, 20);
        QTest::newRow("swatch") << "edRed" << QPoint(5, 5);
        QTest::newRow("window") << "frmHuevaneMain" << QPoint(300, 150);
        QTest::newRow("colour panel, dialog cancelled") << "pnlColor" << QPoint(40, 30);
    }

    void clicksLeaveTheFocusInTheField()
    {
        QFETCH(QString, target);
        QFETCH(QPoint, at);
        auto &f = form();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::mouseClick(f.edHtml, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), f.edHtml);
        // Armed for every row, though only the colour panel opens a dialog. For the others the
        // timer finds nothing and goes with the watchers in cleanup().
        whenShown<QDialog>([](QDialog *d) { d->reject(); });
        // findChild() looks only below the window, so the row that names the window itself has to
        // be handled separately.
        QWidget *w = target == f.objectName() ? &f : f.findChild<QWidget *>(target);
        QVERIFY(w);
        // Press, a move of two pixels by one and release stand for a click with a slightly moving
        // mouse. On the title bar this also passes through its handling of moves.
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseMove(w, at + QPoint(2, 1));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(2, 1));
        QTRY_VERIFY(f.isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), f.edHtml);
        const QString before = f.edHtml->text();
        // End drops the selection and puts the cursor behind the last character, so the letter is
        // appended. Were the focus outside a field, a plain C would press Close instead, as the
        // keyboard rows show.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
        QCOMPARE(f.edHtml->text(), before + QLatin1Char('c'));
    }

    // The window active before a modal one gets the activation back; the
    // error box's way also raises a minimized one, the windows' way leaves
    // it minimized.
    void restoreActiveWindow_data()
    {
        QTest::addColumn<bool>("raise");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("activated");
        QTest::newRow("activate") << false << false << true;
        // The only row that expects no activation: merely activating must not bring back a window
        // that was minimized meanwhile, while raising does.
        QTest::newRow("activate, minimized") << false << true << false;
        QTest::newRow("raise") << true << false << true;
        QTest::newRow("raise, minimized") << true << true << true;
    }

    void restoreActiveWindow()
    {
        QFETCH(bool, raise);
        QFETCH(bool, minimized);
        QFETCH(bool, activated);
        QWidget before;
        before.show();
        before.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&before));
        {
            // The guard remembers the active window when constructed and acts when the block ends.
            // The modal window is declared after it and so is destroyed first, as with a real
            // dialog that is gone before the activation returns.
            RestoreActiveWindow restore(raise ? RestoreActiveWindow::Return::RaiseAndActivate
                                              : RestoreActiveWindow::Return::Activate);
            QCOMPARE(restore.window(), &before);
            QWidget modal;
            modal.show();
            modal.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&modal));
            if (minimized)
                before.setWindowState(Qt::WindowMinimized);
        }
        if (activated) {
            QTRY_VERIFY(before.isActiveWindow());
        } else {
            // Nothing signals that an activation did not happen, so this branch waits a fixed time
            // before it looks.
            QTest::qWait(100);
            QVERIFY(!before.isActiveWindow());
        }
    }

    void cancelModeOnError()
    {
        // A control that still held the mouse would take the clicks meant for the error box.
        // ShowMessage() has to end the grab first, and does so here although a hook stands in for
        // the box.
        form().edHtml->grabMouse();
        QCOMPARE(QWidget::mouseGrabber(), form().edHtml);
        THuevaneApplication::ShowMessage("x");
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
    }

    void labelsArePlainText()
    {
        auto &f = form();
        f.lbRed->setProperty("Caption", QStringLiteral("1"));
        // The label sizes itself to its caption. As plain text the second caption has eight
        // characters against one; read as markup it would again be a single character and about as
        // wide.
        const int plainWidth = f.lbRed->width();
        f.lbRed->setProperty("Caption", QStringLiteral("<b>1</b>"));
        QCOMPARE(f.lbRed->textFormat(), Qt::PlainText);
        QVERIFY(f.lbRed->width() > 3 * plainWidth); // the tags are shown, not obeyed
    }

    void tabCyclesNotationFields()
    {
        auto &f = form();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QWidget *start = QApplication::focusWidget();
        // At the start the focus is in none of the fields, and the first Tab still has to reach
        // the Delphi field.
        QVERIFY(start != f.edDelphi && start != f.edHtml && start != f.edDecimal);
        // Five steps, so the list passes the end: after Decimal comes Delphi again, with no button
        // in between.
        const QList<QWidget *> forward = {f.edDelphi, f.edHtml, f.edDecimal, f.edDelphi, f.edHtml};
        for (QWidget *expected : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        // Continues from the HTML field, where the forward run ended, and wraps the other way,
        // from Delphi to Decimal.
        const QList<QWidget *> backward = {f.edDelphi, f.edDecimal, f.edHtml, f.edDelphi};
        for (QWidget *expected : backward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
    }

    // Which keys press Close or About, from which control.
    void keyboard_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("pressed");
        const int alt = Qt::AltModifier, shift = Qt::ShiftModifier, none = Qt::NoModifier;
        // An empty focus leaves it where the window put it, and an empty pressed expects no button
        // at all. The rows set out the rule: with Alt the letters work from anywhere, without it
        // only outside the fields; Ctrl with a letter, Enter and Esc press nothing; Space presses
        // the button that has the focus.
        QTest::newRow("alt+c in a field") << "edDelphi" << int(Qt::Key_C) << alt << "BtnClose";
        QTest::newRow("alt+a in a field") << "edDecimal" << int(Qt::Key_A) << alt << "BtnAbout";
        QTest::newRow("alt+shift+c in a field") << "edHtml" << int(Qt::Key_C) << (alt | shift) << "BtnClose";
        QTest::newRow("alt+shift+a on a button") << "btnConvertHtml" << int(Qt::Key_A) << (alt | shift)
                                                 << "BtnAbout";
        QTest::newRow("ctrl+c in a field") << "edHtml" << int(Qt::Key_C) << int(Qt::ControlModifier) << "";
        QTest::newRow("ctrl+a on a button") << "btnConvert" << int(Qt::Key_A) << int(Qt::ControlModifier) << "";
        QTest::newRow("c in a field") << "edHtml" << int(Qt::Key_C) << none << "";
        QTest::newRow("a in a field") << "edHtml" << int(Qt::Key_A) << none << "";
        QTest::newRow("c at start") << "" << int(Qt::Key_C) << none << "BtnClose";
        QTest::newRow("A on a button") << "btnConvert" << int(Qt::Key_A) << shift << "BtnAbout";
        QTest::newRow("c on a button") << "BtnAbout" << int(Qt::Key_C) << none << "BtnClose";
        QTest::newRow("enter in a field") << "edHtml" << int(Qt::Key_Return) << none << "";
        QTest::newRow("esc in a field") << "edHtml" << int(Qt::Key_Escape) << none << "";
        QTest::newRow("enter on a button") << "btnConvert" << int(Qt::Key_Return) << none << "";
        QTest::newRow("esc on a button") << "btnConvert" << int(Qt::Key_Escape) << none << "";
        QTest::newRow("space on a button") << "btnConvert" << int(Qt::Key_Space) << none << "btnConvert";
    }

    void keyboard()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, pressed);
        auto &f = form();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        if (!focus.isEmpty()) {
            QWidget *w = f.findChild<QWidget *>(focus);
            if (qobject_cast<TFlatButton *>(w))
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(-5, -5)); // press elsewhere: no click
            w->setFocus(Qt::MouseFocusReason);
            QCOMPARE(QApplication::focusWidget(), w);
        }
        // Keep the About window from blocking: close it as soon as it shows.
        whenShown<TfrmHuevaneAbout>([](TfrmHuevaneAbout *about) { about->reject(); });
        QMap<QString, int> clicks;
        // Each flat button gets a counter, so a key that pressed a second or a wrong button is
        // caught too, not just a missing press.
        for (TFlatButton *b : f.findChildren<TFlatButton *>())
            connect(b, &QAbstractButton::clicked, this, [&clicks, b] { ++clicks[b->objectName()]; });
        // Only sounds caused by the key itself may count, not those of the preparation above.
        m_clicks.clear();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        if (pressed.isEmpty()) {
            QTest::qWait(300); // past a mnemonic's delayed click
            QVERIFY2(clicks.isEmpty(), qPrintable(clicks.keys().join(',')));
            QVERIFY(m_clicks.isEmpty());
        } else {
            QTRY_COMPARE(clicks.value(pressed), 1);
            QCOMPARE(clicks.size(), 1);
            QCOMPARE(m_clicks.size(), 1);
        }
        // The connected lambdas refer to the local map, while the buttons live on until cleanup(),
        // so the connections must not outlast this slot.
        for (TFlatButton *b : f.findChildren<TFlatButton *>())
            disconnect(b, &QAbstractButton::clicked, this, nullptr);
    }

    // Close and the title bar's close: a click, then the loop ends at once
    // without the window being asked to close.
    void closeButtonsEndTheLoop_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Close") << "BtnClose";
        QTest::newRow("title bar") << "SysCloseBtn";
    }

    void closeButtonsEndTheLoop()
    {
        QFETCH(QString, button);
        auto &f = form();
        int closeEvents = 0;
        struct Filter : QObject {
            int &count;
            explicit Filter(int &c) : count(c) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Close)
                    ++count;
                return false;
            }
        } filter(closeEvents);
        f.installEventFilter(&filter);
        // A quit before exec() starts would have no effect, so the click is queued and runs as the
        // first thing in the loop.
        QTimer::singleShot(0, &f, [&] { QTest::mouseClick(f.findChild<TFlatButton *>(button), Qt::LeftButton); });
        // Exit code 99 keeps a run that hung apart from the normal end, which is 0.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); }); // guard only
        QCOMPARE(qApp->exec(), 0);
        // No close event and a window still visible show that the button ended the loop directly,
        // not by way of the last window closing.
        QCOMPARE(closeEvents, 0);
        QVERIFY(f.isVisible());
        QCOMPARE(m_clicks.size(), 1);
    }

    // A close request from the window system closes the window and ends the
    // run without a click; destroying the window afterwards announces it
    // while the controls still hold the state.
    void systemCloseAndDestroy()
    {
        auto &f = form();
        // close() takes the path of a window manager's request. The loop then ends because the
        // last visible window is gone.
        QTimer::singleShot(0, &f, [&] { f.close(); });
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); }); // guard only
        QCOMPARE(qApp->exec(), 0);
        QVERIFY(!f.isVisible());
        QVERIFY(m_clicks.isEmpty());

        QString seen;
        // The lambda goes through the global on purpose: while reset() destroys the window, the
        // unique_ptr is already null and form() could not be used.
        connect(&f, &TfrmHuevaneMain::formDestroying, this, [&] { seen = frmHuevaneMain->edHtml->text(); });
        m_form.reset();
        QCOMPARE(seen, QStringLiteral("#FF00FA"));
    }

    void minimise()
    {
        QTest::mouseClick(form().SysMinBtn, Qt::LeftButton);
        QCOMPARE(m_clicks.size(), 1);
        // The new window state may arrive from the window system after the click has returned, so
        // it is polled.
        QTRY_VERIFY(form().isMinimized());
    }

    void aboutIsFreshEachTime()
    {
        auto &f = form();
        QList<TfrmHuevaneAbout *> seen;
        for (int i = 0; i < 2; ++i) {
            whenShown<TfrmHuevaneAbout>([&](TfrmHuevaneAbout *about) {
                // Null is stored when the global does not point at the window on screen, and the
                // check after the loop turns that into a failure.
                seen.append(frmHuevaneAbout == about ? about : nullptr);
                QVERIFY(about->isModal());
                // A child of the main window (its transient parent), still a
                // window of its own, centred on the screen.
                QCOMPARE(about->parentWidget(), &f);
                QVERIFY(about->isWindow());
                QVERIFY(about->windowHandle());
                QCOMPARE(about->windowHandle()->transientParent(), f.windowHandle());
                const QRect screen = about->screen()->geometry();
                // The screen's own origin is added, so the expected place is right on a screen
                // that does not start at 0, 0 as well.
                QCOMPARE(about->pos(), QPoint(screen.x() + (screen.width() - about->width()) / 2,
                                              screen.y() + (screen.height() - about->height()) / 2));
                about->reject();
            });
            // The click returns only after the modal window was closed, so the lines below see the
            // state afterwards: global cleared, no child left, nothing on screen.
            QTest::mouseClick(f.BtnAbout, Qt::LeftButton);
            QCOMPARE(frmHuevaneAbout, nullptr);
            QCOMPARE(f.findChildren<TfrmHuevaneAbout *>().size(), 0);
            QCOMPARE(findTopLevel<TfrmHuevaneAbout>(), nullptr);
        }
        QCOMPARE(seen.size(), 2);
        // The pointers are only tested for null. Both windows are destroyed by now, and the second
        // may have been given the address of the first, so comparing them would prove nothing.
        QVERIFY(seen[0] && seen[1]);
        QCOMPARE(m_clicks.size(), 2);
    }

    // OK: the panel's (resolved) colour presets the dialog; the chosen colour
    // and the custom colours are taken; the notations are left alone.
    // Cancel: custom colours added meanwhile are dropped, nothing changes.
    void colourDialog()
    {
        auto &f = form();
        // A system colour, to see that the dialog is preset with what it resolves to, 224, 208 and
        // 192, since a dialog cannot show a system index.
        f.SetColor(static_cast<TColor>(0x8000000Fu));
        QColor preset;
        QRgb custom3 = 0;
        whenShown<QColorDialog>([&](QColorDialog *d) {
            preset = d->currentColor();
            QVERIFY(d->testOption(QColorDialog::DontUseNativeDialog));
            QVERIFY(!d->testOption(QColorDialog::ShowAlphaChannel));
            // Stored while the dialog is open, as its own button for adding custom colours would
            // do. OK must carry slot 3 over into ColorDialog1.
            QColorDialog::setCustomColor(3, QColor(9, 8, 7));
            d->setCurrentColor(QColor(1, 2, 3));
            d->accept();
        });
        QTest::mouseClick(f.pnlColor, Qt::LeftButton);
        QCOMPARE(preset, QColor(0xE0, 0xD0, 0xC0));
        // The result is a plain colour again, red in the lowest byte: 1, 2, 3 becomes 0x00030201.
        QCOMPARE(f.Color(), 0x00030201);
        QCOMPARE(QStringList({f.lbRed->text(), f.lbGreen->text(), f.lbBlue->text()}).join(' '), "1 2 3");
        QCOMPARE(f.BlueSwatch(), 3);
        QCOMPARE(f.edHtml->text(), QStringLiteral("#FF00FA"));
        QCOMPARE(f.ColorDialog1->customColors()[3], qRgb(9, 8, 7));
        QCOMPARE(m_clicks.size(), 1);

        whenShown<QColorDialog>([&](QColorDialog *d) {
            // Read while the second dialog is open, to show that it was given the custom colour
            // kept from the first.
            custom3 = QColorDialog::customColor(3).rgb();
            QColorDialog::setCustomColor(4, QColor(1, 1, 1));
            d->setCurrentColor(QColor(200, 200, 200));
            d->reject();
        });
        QTest::mouseClick(f.pnlColor, Qt::LeftButton);
        QCOMPARE(custom3, qRgb(9, 8, 7));
        QCOMPARE(f.Color(), 0x00030201);
        // Slot 4 is still white, its value before the dialog, because Cancel discards what was set
        // in the meantime.
        QCOMPARE(f.ColorDialog1->customColors()[4], qRgb(255, 255, 255));
        // The second click belongs to the cancelled dialog: pressing the panel sounds whatever the
        // outcome.
        QCOMPARE(m_clicks.size(), 2);
        QVERIFY(m_boxes.isEmpty());
    }

    // Qt's dialog would keep its custom colours in the user's shared
    // QtProject.conf; a run that picks a colour must leave that file alone.
    void qtProjectFileUntouched()
    {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString path = config.filePath(QStringLiteral("QtProject.conf"));
        // The stored number is 0xFFFF0000, an opaque red, so a process that did read this file
        // would report something other than white.
        const QByteArray content = "[Qt]\ncustomColors\\0=4294901760\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QDateTime stamp = QFileInfo(path).lastModified();
        // A separate process is needed because Qt writes its custom colours only when its statics
        // are destroyed, after the last line a test could run.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--pick-colour-child")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        // Opaque white in slot 0 proves that the child never loaded the red from the file. The
        // comparisons below prove that it did not write it either.
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("ffffffff"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        // The time stamp catches a rewrite with the same bytes, which the comparison of the
        // content would miss.
        QCOMPARE(QFileInfo(path).lastModified(), stamp);
        // Only our own settings folder may appear beside it.
        QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("Orvik"), QStringLiteral("QtProject.conf")}));
    }

    // Which controls carry a hint, and which of those ever show it.
    void hints_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("shown");
        // Some controls have a hint text that is never shown, as here, so text and display are
        // separate columns. Controls without a text are never shown one.
        QTest::newRow("window") << "frmHuevaneMain" << "OrvikHuevane" << false;
        QTest::newRow("title bar") << "FlatTitlebar1" << "OrvikHuevane" << false;
        QTest::newRow("HTML field") << "edHtml" << "Convert selected HTML Value to RGB" << false;
        QTest::newRow("minimise") << "SysMinBtn" << "Minimize" << true;
        QTest::newRow("title-bar close") << "SysCloseBtn" << "Close" << true;
        QTest::newRow("colour panel") << "pnlColor" << "Browse For Colors" << true;
        QTest::newRow(">>>") << "btnConvert" << "Convert RGB to Delphi, HTML and Decimal value." << true;
        QTest::newRow("Delphi <<<") << "btnConvertDelphi" << "Convert selected Delphi Value to RGB" << true;
        QTest::newRow("HTML <<<") << "btnConvertHtml" << "Convert selected HTML Value to RGB" << true;
        QTest::newRow("Decimal <<<") << "btnConvertDecimal" << "Convert selected Decimal Value to RGB" << true;
        QTest::newRow("Close") << "BtnClose" << "Exit the application" << true;
        QTest::newRow("About") << "BtnAbout" << "About the OrvikHuevane" << true;
        QTest::newRow("Delphi field") << "edDelphi" << "" << false;
        QTest::newRow("swatch") << "edRed" << "" << false;
        QTest::newRow("label") << "lbConvert" << "" << false;
        QTest::newRow("panel") << "FlatPanel1" << "" << false;
    }

    // A placement stored without a normal rectangle keeps the window where
    // it is: at its designed place, not centred.
    void storedPlacementWithoutRectangle()
    {
        // The window from init() must be gone before the file is written, because it saves its own
        // settings when destroyed and would overwrite the ones prepared here.
        m_form.reset();
        const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvik");
        QVERIFY(QDir().mkpath(dir));
        QFile file(dir + QStringLiteral("/OrvikHuevane.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Main]\nMinMaxPos=-1,-1,0,0\n");
        file.close();
        m_form = std::make_unique<TfrmHuevaneMain>();
        frmHuevaneMain = m_form.get();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCOMPARE(m_form->pos(), QPoint(188, 127));
        // The stored placement switches Position from screen centre to designed, although it named
        // no rectangle to move to.
        QCOMPARE(m_form->property("Position").toInt(), int(TfrmHuevaneMain::poDesigned));
    }

    // The window has its place before its native window exists: moved only
    // once it exists, a window manager that reparents it can leave Qt with
    // a stale position.
    void placedBeforeItsNativeWindowExists_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QPoint>("place"); // (-1, -1): centred on the primary screen
        QTest::newRow("first start") << QByteArray() << QPoint(-1, -1);
        // The four numbers are left, top, right and bottom: 607 - 100 is the width 507 and 225 -
        // 50 the height 175.
        QTest::newRow("stored place") << QByteArray("[Main]\nNormPos=100,50,607,225\n") << QPoint(100, 50);
        QTest::newRow("no rectangle") << QByteArray("[Main]\nMinMaxPos=-1,-1,0,0\n") << QPoint(188, 127);
        // The rectangle has the right size, 507 x 175, but lies far outside the screen. It is not
        // used and the window is centred as on a first start.
        QTest::newRow("rejected place") << QByteArray("[Main]\nNormPos=-3000,-3000,-2493,-2825\n") << QPoint(-1, -1);
    }

    void placedBeforeItsNativeWindowExists()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QPoint, place);
        m_form.reset();
        const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvik");
        QVERIFY(QDir().mkpath(dir));
        QFile file(dir + QStringLiteral("/OrvikHuevane.conf"));
        if (settings.isEmpty()) {
            file.remove();
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(settings);
            file.close();
        }
        if (place == QPoint(-1, -1)) {
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            place = area.topLeft() + QPoint((area.width() - 507) / 2, (area.height() - 175) / 2);
        }
        m_form = std::make_unique<TfrmHuevaneMain>();
        frmHuevaneMain = m_form.get();
        QList<QPoint> atCreation;
        // WinIdChange is sent when the native window is created, so the position noted is the one
        // it was created with. The filter goes on before show(), which is what creates it.
        auto *spy = new EventSpy(QEvent::WinIdChange, [&] { atCreation.append(m_form->pos()); });
        m_form->installEventFilter(spy);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->removeEventFilter(spy);
        delete spy;
        // Exactly one entry also means that the native window was not thrown away and created
        // again on the way to the screen.
        QCOMPARE(atCreation.size(), 1);
        QCOMPARE(atCreation[0], place);
        QCOMPARE(m_form->pos(), place);
    }

    // A restore error is shown once the window's place is decided, before
    // the window is: its box goes where the window will be.
    void startErrorShownOncePlaced()
    {
        m_form.reset();
        const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvik");
        QFile::remove(dir + QStringLiteral("/OrvikHuevane.conf"));
        // A folder under the settings file's name exists but cannot be read as a file, which makes
        // the first read fail.
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/OrvikHuevane.conf")));
        QList<QPoint> placeAtBox;
        THuevaneApplication::setErrorBoxHook([&](const QString &caption, const QString &text) {
            m_boxes.append({caption, text});
            // If the window were already visible the hook would note -1, -1, which cannot match
            // the centred place. It relies on the box coming during show(), after the global was
            // set to the new window.
            placeAtBox.append(frmHuevaneMain->isVisible() ? QPoint(-1, -1) : frmHuevaneMain->pos());
        });
        m_form = std::make_unique<TfrmHuevaneMain>();
        frmHuevaneMain = m_form.get();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // Removed ahead of the comparisons, so that a failing one does not leave the folder
        // behind: init() deletes a file of this name, not a folder.
        QVERIFY(QDir(dir + QStringLiteral("/OrvikHuevane.conf")).removeRecursively());
        QCOMPARE(m_boxes.size(), 1);
        // The message ends in a quote, which sorts before the full stop, so none is added. The one
        // in the next test ends in a letter and gets one.
        QCOMPARE(m_boxes[0].text, QStringLiteral("Failed to get data for 'FormVersion'"));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint centred = area.topLeft() + QPoint((area.width() - 507) / 2, (area.height() - 175) / 2);
        QCOMPARE(placeAtBox, QList<QPoint>{centred});
        QCOMPARE(m_form->pos(), centred);
    }

    // A settings folder that cannot be made: the save's error reaches the
    // error box when the window goes, and what stands there is left alone.
    void unwritableSettingsReported()
    {
        m_form.reset();
        const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvik");
        // A plain file takes the place of the settings folder, so the folder cannot be created
        // when the window saves.
        QVERIFY(QDir(dir).removeRecursively());
        QFile blocker(dir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("keep");
        blocker.close();
        m_form = std::make_unique<TfrmHuevaneMain>();
        frmHuevaneMain = m_form.get();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // Reading is not disturbed by this: settings that are not there count as a first start and
        // raise no box.
        QVERIFY(m_boxes.isEmpty());
        m_form.reset();
        frmHuevaneMain = nullptr;
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].caption, QStringLiteral("OrvHuevane"));
        QCOMPARE(m_boxes[0].text, QStringLiteral("Failed to create key Main."));
        QVERIFY(blocker.open(QIODevice::ReadOnly));
        QCOMPARE(blocker.readAll(), QByteArray("keep"));
        blocker.close();
        // Left in place, the file would make every later test that creates the settings folder
        // fail.
        QVERIFY(blocker.remove());
    }

    void hints()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        QFETCH(bool, shown);
        const QWidget *w = control == form().objectName() ? &form() : form().findChild<QWidget *>(control);
        QVERIFY(w);
        QCOMPARE(TFlatHint::hint(w), hint);
        QCOMPARE(TFlatHint::isHintShown(w), shown);
    }

    // A dark desktop theme changes nothing the window paints; the system
    // colours the user converts, and the panel and swatches that show them,
    // follow the desktop; Qt's own colour dialog follows it too.
    void darkDesktopTheme()
    {
        RestoreApplicationPalette restore;
        const QImage light = form().grab().toImage();
        QApplication::setPalette(DarkDesktopPalette());
        // Replaces the fixed lookup from init() with the desktop's palette, so from here on system
        // colours come from the dark palette. The next init() puts the fixed one back.
        InstallDesktopSystemColors();
        QCOMPARE(form().grab().toImage(), light);
        {
            // A second window, built under the dark palette, has to look the same too. The first
            // one only shows that a change at run time is ignored.
            TfrmHuevaneMain fresh;
            fresh.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fresh));
            const QImage dark = fresh.grab().toImage();
            QCOMPARE(dark, light);
            // Text stays dark on the flat background: "Convert" and a field's text.
            const QRect texts[] = {fresh.lbConvert->geometry(),
                                   fresh.edDelphi->geometry().translated(fresh.FlatPanel2->pos())};
            for (const QRect &r : texts) {
                int black = 0, background = 0;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) {
                        const QColor c = dark.pixelColor(x, y);
                        // Adds 0 or 1 for each pixel. Gray below 90 counts as text, and more than
                        // ten such pixels together with over half plain background mean dark text
                        // on the light ground.
                        black += qGray(c.rgb()) < 90;
                        background += c == QColor(215, 215, 200);
                    }
                QVERIFY2(black > 10 && background > r.width() * r.height() / 2, qPrintable(QString::number(black)));
            }
        }

        auto &f = form();
        f.edDelphi->setText(QStringLiteral("clWindowText"));
        QTest::mouseClick(f.btnConvertDelphi, Qt::LeftButton);
        QCOMPARE(f.edDecimal->text(), QStringLiteral("15658734")); // $00EEEEEE, the desktop's text colour
        QCOMPARE(f.edHtml->text(), QStringLiteral("#EEEEEE"));
        const QImage shown = f.grab().toImage();
        // A point six pixels in from the panel's corner, past its border, moved from the
        // coordinates of FlatPanel1 to those of the window.
        const QPoint panelCentre = f.pnlColor->geometry().topLeft() + QPoint(6, 6) + f.FlatPanel1->pos();
        QCOMPARE(shown.pixelColor(panelCentre), QColor(0xEE, 0xEE, 0xEE));
        const QPoint redSwatch = f.edRed->geometry().center() + f.FlatPanel1->pos();
        // The swatch shows the red channel alone, so 0xEEEEEE appears as 0xEE, 0, 0.
        QCOMPARE(shown.pixelColor(redSwatch), QColor(0xEE, 0, 0));
        QCOMPARE(shown.pixelColor(f.lbConvert->geometry().center().x(), 150), QColor(215, 215, 200));

        QColor dialogWindow;
        whenShown<QColorDialog>([&](QColorDialog *d) {
            dialogWindow = d->palette().color(QPalette::Window);
            d->reject();
        });
        QTest::mouseClick(f.pnlColor, Qt::LeftButton);
        QCOMPARE(dialogWindow, QColor(0x20, 0x20, 0x20));
    }

    void accessibleNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("Close") << "BtnClose" << "Close";
        QTest::newRow("About") << "BtnAbout" << "About";
        QTest::newRow("minimise") << "SysMinBtn" << "Minimize";
        QTest::newRow("Delphi field") << "edDelphi" << "Delphi";
        QTest::newRow("HTML field") << "edHtml" << "HTML";
        QTest::newRow("Decimal field") << "edDecimal" << "Decimal";
        // The swatch's name spells out the colour it shows, which is the red channel on its own
        // and not the window's colour.
        QTest::newRow("red swatch") << "edRed" << "Red swatch: #FF0000, red 255, green 0, blue 0";
        QTest::newRow(">>>") << "btnConvert" << "Convert RGB to Delphi, HTML and Decimal";
        QTest::newRow("<<< Delphi") << "btnConvertDelphi" << "Convert Delphi to RGB";
        QTest::newRow("<<< HTML") << "btnConvertHtml" << "Convert HTML to RGB";
        QTest::newRow("<<< Decimal") << "btnConvertDecimal" << "Convert Decimal to RGB";
        QTest::newRow("panel") << "pnlColor" << "Colour panel";
        QTest::newRow("label") << "lbDecimal" << "Decimal";
        QTest::newRow("channel text") << "lbBlue" << "250";
    }

    // The colour panel is a button whose press opens the colour dialog (once
    // the request has returned) and whose description follows its colour;
    // the window is a window, the swatches are named with their colour.
    void colourPanelForScreenReaders()
    {
        auto &f = form();
        QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(f.pnlColor);
        QVERIFY(panel);
        QCOMPARE(panel->role(), QAccessible::Button);
        QVERIFY(panel->text(QAccessible::Description).startsWith("#FF00FA, red 255, green 0, blue 250"));
        // The interface fetched before the change is asked again, so the description has to be
        // made from the current colour each time and not stored.
        f.SetColor(static_cast<TColor>(0x8000000Fu)); // the desktop's button face
        QVERIFY(panel->text(QAccessible::Description).startsWith("#E0D0C0, red 224, green 208, blue 192"));
        // Blue is the third byte of the value, 0x80 or 128, which HTML notation puts last:
        // #000080.
        f.SetBlueSwatch(0x00800000);
        QCOMPARE(QAccessible::queryAccessibleInterface(f.edBlue)->text(QAccessible::Name),
                 QStringLiteral("Blue swatch: #000080, red 0, green 0, blue 128"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&f)->role(), QAccessible::Window);

        QAccessibleActionInterface *actions = panel->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        bool opened = false;
        whenShown<QColorDialog>([&](QColorDialog *d) {
            opened = true;
            d->reject();
        });
        actions->doAction(QAccessibleActionInterface::pressAction());
        // The dialog must not have opened yet. Opened from within doAction(), its event loop would
        // keep the screen reader's request waiting until the user closed it.
        QVERIFY(!opened);
        QTRY_VERIFY_WITH_TIMEOUT(opened, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_clicks.size(), 1, 20000);
    }

    // Each conversion tells screen readers what it wrote, as a notification
    // that leaves the focus where it is; a refused text tells nothing (its
    // error box is read instead).
    void resultsAnnounced_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("announcement");
        // The forward conversion names only the notations it wrote. The backward ones name the
        // channels first and then the notations, since both have changed.
        QTest::newRow(">>>") << "btnConvert" << "edHtml" << "#FF00FA"
                             << "Delphi $00FA00FF, HTML #FF00FA, Decimal 16384255";
        QTest::newRow("<<< html") << "btnConvertHtml" << "edHtml" << "#00FF80"
                                  << "Red 0, green 255, blue 128. Delphi $0080FF00, HTML #00FF80, Decimal 8453888";
        QTest::newRow("<<< delphi, system colour")
            << "btnConvertDelphi" << "edDelphi" << "clbtnface"
            << "Red 224, green 208, blue 192. Delphi clBtnFace, HTML #E0D0C0, Decimal 12636384";
        QTest::newRow("<<< decimal") << "btnConvertDecimal" << "edDecimal" << "$FF"
                                     << "Red 255, green 0, blue 0. Delphi clRed, HTML #FF0000, Decimal 255";
        QTest::newRow("refused") << "btnConvertHtml" << "edHtml" << "#GG0000" << "";
    }

    void resultsAnnounced()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, announcement);
        auto &f = form();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto *edit = f.findChild<TFlatEdit *>(field);
        edit->setFocus();
        edit->setText(typed);
        announced().clear();

        // The press comes through the accessibility interface, as from a screen reader. A mouse
        // click would move the focus to the button and spoil the last check.
        QAccessibleInterface *press = QAccessible::queryAccessibleInterface(f.findChild<TFlatButton *>(button));
        press->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // An accepted text ends in a sound and a refused one in an error box, so the sum reaches
        // one in either case and the wait serves all rows.
        QTRY_COMPARE(m_clicks.size() + m_boxes.size(), 1);
        // Gives a queued announcement the chance to appear, without which the empty list expected
        // for the refused text would mean little.
        QCoreApplication::processEvents();

        QCOMPARE(announced(), announcement.isEmpty() ? QStringList() : QStringList{announcement});
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    // A colour taken from the dialog is announced once the window is active
    // again; a cancelled dialog announces nothing.
    void pickedColourAnnounced()
    {
        auto &f = form();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Cancel comes first, while the list is still empty, so that anything found in it can only
        // stem from the cancelled dialog.
        whenShown<QColorDialog>([](QColorDialog *d) { d->reject(); });
        QTest::mouseClick(f.pnlColor, Qt::LeftButton);
        QTRY_VERIFY(f.isActiveWindow());
        QCoreApplication::processEvents();
        QCOMPARE(announced(), QStringList());

        whenShown<QColorDialog>([](QColorDialog *d) {
            d->setCurrentColor(QColor(18, 52, 86));
            d->accept();
        });
        QTest::mouseClick(f.pnlColor, Qt::LeftButton);
        // Only the channels are named, because taking a colour from the dialog leaves the
        // notations as they are.
        QTRY_COMPARE(announced(), QStringList{QStringLiteral("Red 18, green 52, blue 86")});
        QVERIFY(f.isActiveWindow());
    }

    // While another window is active, an announcement waits for this one's
    // activation (a reader would cut it off to speak the window), the last
    // text only; without an activation it appears after the longest wait.
    void announcementWaitsForActivation()
    {
        auto &f = form();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        f.edDecimal->setText(QStringLiteral("255"));
        announced().clear();
        // click() presses the button without mouse or focus, so the other window stays the active
        // one.
        f.btnConvertDecimal->click();
        QCoreApplication::processEvents();
        QCOMPARE(announced(), QStringList());
        // The second result replaces the waiting one. Had both been kept, the list would also hold
        // the text of the backward conversion, which starts with the channels.
        f.btnConvert->click();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_COMPARE(announced(), QStringList{QStringLiteral("Delphi clRed, HTML #FF0000, Decimal 255")});

        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        announced().clear();
        f.btnConvert->click();
        QCoreApplication::processEvents();
        QCOMPARE(announced(), QStringList());
        // Nothing activates the window this time, so the text has to come from the announcer's own
        // time limit. Ten times that limit leaves room for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(announced(), QStringList{QStringLiteral("Delphi clRed, HTML #FF0000, Decimal 255")},
                                  TAnnouncer::ActivationWait * 10);
        // The other window is still active, so the text cannot have been released by an
        // activation.
        QVERIFY(other.isActiveWindow());
    }

    // A field's accessible text: its value; one attribute run over the whole
    // of it (a reader that joins a field's runs loses the last character of
    // empty ones), naming its font; character boxes left to right inside the
    // field that map back to their offsets; edits only where it takes input.
    void editFieldsForScreenReaders()
    {
        auto &f = form();
        f.edDecimal->setText(QStringLiteral("8453888"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.edDecimal);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("8453888"));
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 7);
        const QString family = QStringLiteral("font-family:\"%1\"").arg(QFontInfo(f.edDecimal->font()).family());
        int left = INT_MIN;
        // Runs to 7, one past the last character: the end is a valid cursor position with
        // attributes, but it has no character box, hence the break.
        for (int offset = 0; offset <= 7; ++offset) {
            // -2 is neither a valid offset nor the -1 used for an offset out of range, so a call
            // that leaves them unset is noticed.
            int start = -2, end = -2;
            const QString attributes = text->attributes(offset, &start, &end);
            QCOMPARE(std::pair(start, end), std::pair(0, 7));
            QVERIFY2(attributes.contains(family) && attributes.contains(QLatin1String("font-size:")),
                     qPrintable(attributes));
            if (offset == 7)
                break;
            const QRect box = text->characterRect(offset);
            QVERIFY(box.width() > 0);
            QVERIFY(box.left() > left);
            left = box.left();
            // Character boxes are in screen coordinates and have to be mapped back into the field.
            QVERIFY(f.edDecimal->rect().contains(f.edDecimal->mapFromGlobal(box.center())));
            const int back = text->offsetAtPoint(box.center());
            // The centre of a character lies between two cursor positions, and rounding may pick
            // either, so both are accepted.
            QVERIFY2(back == offset || back == offset + 1, qPrintable(QString::number(back)));
        }
        int start = -2, end = -2;
        text->attributes(8, &start, &end);
        // Offset 8 lies past the end of the seven characters and gives no run, while the emptied
        // field below still gives the run 0 to 0 for its offset 0.
        QCOMPARE(std::pair(start, end), std::pair(-1, -1));
        f.edDelphi->clear();
        QAccessible::queryAccessibleInterface(f.edDelphi)->textInterface()->attributes(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 0));

        // Replaces the characters from 0 up to but not including 1, so only the leading 8 turns
        // into 9.
        iface->editableTextInterface()->replaceText(0, 1, QStringLiteral("9"));
        QCOMPARE(f.edDecimal->text(), QStringLiteral("9453888"));
        QVERIFY(iface->state().editable && !iface->state().readOnly);
        QAccessibleInterface *swatch = QAccessible::queryAccessibleInterface(f.edRed);
        QVERIFY(swatch->state().readOnly && !swatch->state().editable);
        // A swatch refuses both ways of changing it, the editing interface and setting the value,
        // so its text stays empty.
        swatch->editableTextInterface()->insertText(0, QStringLiteral("1"));
        swatch->setText(QAccessible::Value, QStringLiteral("2"));
        QCOMPARE(f.edRed->text(), QString());
    }

    void accessibleNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form().findChild<QWidget *>(control));
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }
};

// Child mode: pick a colour with OK in a fresh process, then exit normally
// (Qt would write its custom colours when its statics go away).
static int pickColourChild(int argc, char **argv)
{
    THuevaneApplication app(argc, argv);
    TFlatSound::setPlayHook([] {});
    // Has to come before the first use of QColorDialog, which is the customColor() call on the
    // next line.
    IsolateQtProjectSettings();
    // The parent test reads this line and expects ffffffff. Slot 0 must be printed before the
    // dialog changes it.
    printf("%08x\n", QColorDialog::customColor(0).rgba());
    fflush(stdout);
    TfrmHuevaneMain form;
    form.show();
    // No test object runs here, so watchers is null and the timer becomes a child of the
    // application.
    whenShown<QColorDialog>([](QColorDialog *d) {
        QColorDialog::setCustomColor(0, QColor(5, 6, 7));
        d->accept();
    });
    QTest::mouseClick(form.pnlColor, Qt::LeftButton);
    // 3 means that the colour did not arrive in ColorDialog1, and the parent expects 0. Returning
    // normally lets the statics be destroyed, which is the moment being tested.
    return form.ColorDialog1->customColors()[0] == qRgb(5, 6, 7) ? 0 : 3;
}

int main(int argc, char **argv)
{
    // Tested before the private folder is set up, because the child must use the XDG_CONFIG_HOME
    // its parent prepared.
    if (argc > 1 && qstrcmp(argv[1], "--pick-colour-child") == 0) {
        // An argument count of one hides the option from the application object.
        int one = 1;
        return pickColourChild(one, argv);
    }
    // Every window of this run keeps its settings in a private, emptied folder.
    QTemporaryDir config;
    if (!config.isValid())
        return 2;
    // Set before the application object and any window exist. The folder is declared first and so
    // is removed last, after the application is gone.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    THuevaneApplication app(argc, argv);
    TestHuevaneMain test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_huevanemain.moc"
