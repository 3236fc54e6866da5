// SPDX-License-Identifier: MIT
// The error box: its text and the modal box.
#include "ui/errorbox.h"

#include "ui/activewindow.h"
#include "ui/flat/flatresources.h"
#include "settings/workareas.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

#include <algorithm>

namespace {

ErrorBoxHook &errorBoxHook()
{
    static ErrorBoxHook hook;
    return hook;
}

// Longest run without a break opportunity before one is inserted.
constexpr int MaxUnbrokenRun = 40;

// Characters a plain-text label starts a new line at.
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

// Keeps the first and the last lines of a text with too many, and puts an
// ellipsis line between them.
QString cutMiddleLines(const QString &text)
{
    const qsizetype breaks = std::count_if(text.cbegin(), text.cend(), isLineBreak);
    if (breaks < ErrorBoxMaxLines)
        return text;
    const qsizetype keep = ErrorBoxMaxLines / 2;
    qsizetype headEnd = 0;
    for (qsizetype seen = 0; seen < keep; ++headEnd)
        seen += isLineBreak(text.at(headEnd));
    qsizetype tailStart = text.size();
    for (qsizetype seen = 0; seen < keep;)
        seen += isLineBreak(text.at(--tailStart));
    return text.left(headEnd) + QChar(0x2026) + text.mid(tailStart);
}

// The error box. Without a window of its own to open over, Qt puts a box on
// the monitor under the pointer when there are several; this one can be
// given the monitor instead.
class ErrorBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    void centreOn(QScreen *screen) { m_screen = screen; }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (!m_screen || event->spontaneous())
            return;
        const QRect area = huevane::ScreenWorkArea(m_screen);
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

private:
    QPointer<QScreen> m_screen;
};

} // namespace

void SetErrorBoxHook(ErrorBoxHook hook)
{
    errorBoxHook() = std::move(hook);
}

void ShowErrorBox(const std::string &message, const QWidget *homeWindow)
{
    // Cancel mode: a widget holding the mouse would keep it through the box.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    const QString caption = QString::fromLatin1(HuevaneTitle);
    const QString text = ErrorBoxText(message);
    if (errorBoxHook()) {
        errorBoxHook()(caption, text);
        return;
    }

    // A box of the start-up restore comes before the run gives the icon.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(MainIcon());
    RestoreActiveWindow previous(RestoreActiveWindow::Return::RaiseAndActivate);
    ErrorBox box(QMessageBox::Critical, caption, ErrorBoxDisplayText(text), QMessageBox::Ok, previous.window());
    box.setTextFormat(Qt::PlainText);
    // With no active window (at start-up, before the main window is shown, or
    // at the end, after it is hidden) the box goes on the main window's
    // monitor, where the window is or is about to be shown.
    if (!previous.window() && homeWindow && QGuiApplication::screens().size() > 1) {
        QScreen *screen = QGuiApplication::screenAt(homeWindow->geometry().center());
        box.centreOn(screen ? screen : homeWindow->screen());
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::string FullStopText(const std::string &message)
{
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

QString ErrorBoxText(const std::string &message)
{
    return QString::fromStdString(FullStopText(message));
}

QString ErrorBoxDisplayText(const QString &text)
{
    QString shown = cutMiddleLines(text);
    if (shown.size() > ErrorBoxMaxChars) {
        const qsizetype keep = ErrorBoxMaxChars / 2;
        qsizetype head = keep;
        qsizetype tail = shown.size() - keep;
        // Never split a surrogate pair.
        if (shown.at(head - 1).isHighSurrogate())
            --head;
        if (shown.at(tail).isLowSurrogate())
            ++tail;
        shown = shown.left(head) + QChar(0x2026) + shown.mid(tail);
    }
    // A zero-width space lets the box wrap a long run that has no blank.
    QString out;
    out.reserve(shown.size() + shown.size() / MaxUnbrokenRun + 1);
    int run = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (c.isSpace()) {
            run = 0;
        } else if (run >= MaxUnbrokenRun && !c.isLowSurrogate()) {
            out += QChar(0x200B);
            run = 0;
        }
        out += c;
        ++run;
    }
    return out;
}
