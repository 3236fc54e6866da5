// SPDX-License-Identifier: MIT
#include "settings/formplacement.h"

#include "core/numbers.h"
#include "settings/inifilemedium.h"

#include <QCloseEvent>
#include <QEvent>
#include <QRegularExpression>
#include <QWidget>
#include <QtDebug>

#include <limits>

namespace huevane {

namespace {

// Opens the medium for one restore or save and always closes it.
class KeySession {
public:
    // If open() throws, the constructor never finishes, so the destructor does not run and close()
    // is not called for that attempt.
    KeySession(TSettingsMedium &medium, const QString &keyPath) : m_medium(medium) { m_medium.open(keyPath); }
    ~KeySession() { m_medium.close(); }
    KeySession(const KeySession &) = delete;
    KeySession &operator=(const KeySession &) = delete;

private:
    TSettingsMedium &m_medium;
};

// Turns a conversion error into an empty result, so callers can fall back with value_or(); other
// exceptions pass through.
std::optional<int> parseNumber(const QString &text)
{
    try {
        return ParseInteger(text.toStdString());
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}

// Word n (from 1) of a position text split at runs of blanks and commas.
int word(const QStringList &words, int n, int fallback)
{
    // A text with too few words gives the fallback for the missing ones.
    if (n > words.size())
        return fallback;
    // A word that is there but is no number gets the same fallback, so one damaged word does not
    // spoil the others.
    return parseNumber(words[n - 1]).value_or(fallback);
}

// Points (10,20) and (810,620) give "10,20,810,620", which restorePosition() splits back into
// words 1 to 4.
QString formatPair(QPoint a, QPoint b)
{
    return QString::fromStdString(FormatDecimal(a.x()) + ',' + FormatDecimal(a.y()) + ',' + FormatDecimal(b.x()) +
                                  ',' + FormatDecimal(b.y()));
}

} // namespace

QString TrimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    // The test against begin stops the scan when the text holds nothing but blanks; both ends then
    // meet and the result is empty.
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

TFormPlacement::TFormPlacement(QObject *parent)
    : QObject(parent), m_medium(std::make_unique<TIniFileMedium>())
{
}

TFormPlacement::~TFormPlacement()
{
    // Unhooks without saving; a save at the end of the window's life comes from formDestroy().
    detach();
}

void TFormPlacement::setMedium(std::unique_ptr<TSettingsMedium> medium)
{
    m_medium = std::move(medium);
}

void TFormPlacement::setPlacementSource(std::unique_ptr<TPlacementSource> source)
{
    m_placement = std::move(source);
}

void TFormPlacement::setErrorHandler(ErrorHandler handler)
{
    m_errorHandler = std::move(handler);
}

void TFormPlacement::attach(QWidget *form)
{
    detach();
    m_form = form;
    if (!form)
        return;
    // A source set beforehand is kept; the default one needs the window and so cannot be made
    // earlier.
    if (!m_placement)
        m_placement = std::make_unique<TWidgetPlacement>(form);
    form->installEventFilter(this);
}

void TFormPlacement::detach()
{
    // m_form is a QPointer and reads as null once the window is gone, so this is harmless after
    // its deletion.
    if (m_form)
        m_form->removeEventFilter(this);
}

void TFormPlacement::formShowing()
{
    if (m_shown)
        return;
    // Set before restoring and even when inactive: the Show event that follows a direct call then
    // does nothing, and activating the store later does not move a window already shown.
    m_shown = true;
    if (m_active)
        restoreReporting();
}

void TFormPlacement::formDestroy()
{
    if (m_active && !m_saved) {
        // SaveSettings() reads this flag for the Visible value. saveReporting() catches the
        // store's errors, so the flag is reset after a failed save too.
        m_destroying = true;
        saveReporting();
        m_destroying = false;
    }
    detach();
}

bool TFormPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_form || !m_form)
        return QObject::eventFilter(watched, event);

    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns, and must not trigger the restore.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        // Seen before the window's own showEvent and before it is mapped.
        formShowing();
    } else if (event->type() == QEvent::Close) {
        // The window answers the close question first; save only on yes.
        static_cast<QObject *>(m_form.data())->event(event);
        // Calling event() directly bypasses the event filters, so this function is not entered
        // again, and the window's answer is already in the event here.
        if (event->isAccepted() && m_active)
            saveReporting();
        // The window has handled the event above; passing it on would ask the close question
        // twice.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TFormPlacement::report(const Exception &error) const
{
    if (m_errorHandler)
        m_errorHandler(error);
    else
        qWarning("%s", error.what());
}

// Qt's event dispatch is not exception-safe: nothing may leave the hooks.
void TFormPlacement::restoreReporting()
{
    try {
        RestoreSettings();
    } catch (const Exception &e) {
        report(e);
    } catch (const std::exception &e) {
        // Wrapped so that the handler receives one type whatever was thrown.
        report(Exception(e.what()));
    }
}

void TFormPlacement::saveReporting()
{
    try {
        SaveSettings();
    } catch (const Exception &e) {
        report(e);
    } catch (const std::exception &e) {
        report(Exception(e.what()));
    }
}

QString TFormPlacement::readString(const QString &name, const QString &fallback)
{
    // The fallback stands in for a missing value; a stored empty text is returned as it is.
    return m_medium->read(m_iniSection, name).value_or(fallback);
}

int TFormPlacement::readInteger(const QString &name, int fallback)
{
    const std::optional<QString> text = m_medium->read(m_iniSection, name);
    if (!text)
        return fallback;
    return parseNumber(*text).value_or(fallback);
}

void TFormPlacement::writeString(const QString &name, const QString &text)
{
    m_medium->write(m_iniSection, name, text);
}

void TFormPlacement::writeInteger(const QString &name, int value)
{
    writeString(name, QString::fromStdString(FormatDecimal(value)));
}

QString TFormPlacement::screenSuffix() const
{
    // A screen of 1920 by 1080 gives "(1920x1080)", so each screen size keeps its own position.
    const QSize size = m_placement->screenSize();
    return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
}

QString TFormPlacement::readPlacementText(const QString &name)
{
    // The value for the present screen size wins; the plain name serves a size with nothing
    // stored. An empty text counts as missing.
    QString text = readString(name + screenSuffix(), QString());
    if (text.isEmpty())
        text = readString(name, QString());
    return text;
}

void TFormPlacement::writePlacementText(const QString &name, const QString &text)
{
    writeString(name + screenSuffix(), text);
    // The plain name thus holds the latest position saved at whatever screen size.
    writeString(name, text);
}

void TFormPlacement::RestoreSettings()
{
    // Lets formDestroy() save again after this restore.
    m_saved = false;
    if (!m_medium || !m_placement)
        return;
    {
        KeySession key(*m_medium, m_iniFileName);
        // A missing version reads as 0. With m_version 2, a stored 1 skips the position, state and
        // properties alike.
        if (readInteger(QStringLiteral("FormVersion"), 0) >= m_version) {
            if (m_options & fpPosition)
                restorePosition();
            if (m_options & fpState)
                restoreState();
            // Set ahead of the properties so that an error in them does not block later saving. If
            // an earlier read throws on the first restore, the flag stays false and SaveSettings()
            // leaves the stored values alone.
            m_restored = true;
            restoreProperties();
        }
        // Settings of an older version are skipped, yet the next save may replace them.
        m_restored = true;
    }
    // Runs after the session has closed the medium, and also when nothing was restored.
    TWindowPlacement record = m_placement->placement();
    if (!m_placement->isVisible())
        record.showCmd = SW_HIDE;
    record.maxPosition = QPoint(0, 0);
    m_placement->setPlacement(record);
}

void TFormPlacement::restorePosition()
{
    static const QRegularExpression separators(QStringLiteral("[ ,]+"));

    // Starting from the current placement keeps the present value of whatever is not stored.
    TWindowPlacement record = m_placement->placement();
    if (!m_placement->isVisible())
        record.showCmd = SW_HIDE;
    const TRect bounds = m_placement->windowBounds();

    bool found = false;
    record.flags = readInteger(QStringLiteral("Flags"), record.flags);

    QString text = readPlacementText(QStringLiteral("MinMaxPos"));
    if (!text.isEmpty()) {
        found = true;
        const QStringList w = text.split(separators, Qt::SkipEmptyParts);
        record.minPosition = QPoint(word(w, 1, 0), word(w, 2, 0));
        record.maxPosition = QPoint(word(w, 3, 0), word(w, 4, 0));
    }
    text = readPlacementText(QStringLiteral("NormPos"));
    if (!text.isEmpty()) {
        found = true;
        const QStringList w = text.split(separators, Qt::SkipEmptyParts);
        record.normalPosition = {word(w, 1, bounds.left), word(w, 2, bounds.top), word(w, 3, bounds.right),
                                 word(w, 4, bounds.bottom)};
    }
    const int pixelsPerInch = m_placement->pixelsPerInch();
    // Coordinates saved at 96 are dropped when the window now reports 120. A missing value falls
    // back to the current one and passes.
    if (readInteger(QStringLiteral("PixelsPerInch"), pixelsPerInch) != pixelsPerInch)
        found = false;
    if (!found)
        return;

    // The window has a fixed size: the stored top-left corner counts, the size does not.
    TRect &r = record.normalPosition;
    // With left 100 and width 640 the right edge is 740, whatever was stored. The sum needs 64
    // bits: 2147483600 + 640 would overflow an int.
    const qint64 right = qint64(r.left) + bounds.width();
    const qint64 bottom = qint64(r.top) + bounds.height();
    // A corner so far out that the far edges leave the number range is no position.
    if (right > std::numeric_limits<int>::max() || bottom > std::numeric_limits<int>::max())
        return;
    r.right = int(right);
    r.bottom = int(bottom);
    // A window placed off every screen (a monitor since removed), or with its
    // title bar out of reach, could not be moved again; it is centred instead.
    if (r.right > r.left && m_placement->isReachable(r)) {
        // Tells the window not to centre itself; when the position is refused, the flag is left as
        // it was.
        m_positionApplied = true;
        m_placement->setPlacement(record);
    }
}

void TFormPlacement::restoreState()
{
    enum class State { Default, Normal, Minimized, Maximized };
    State state = State::Default;
    // Reads the showCmd that SaveSettings() wrote: 3 maximises, 2, 6 and 7 minimise. A missing or
    // unlisted value stays Default, which ends like Normal in setMaximized(false).
    switch (readInteger(QStringLiteral("ShowCmd"), 0)) {
    case 1: case 5: case 9: state = State::Normal; break;
    case 2: case 6: case 7: state = State::Minimized; break;
    case 3: state = State::Maximized; break;
    default: break;
    }
    if (state == State::Minimized) {
        // The window stays normal and is minimised right after it is displayed.
        m_placement->postMinimize();
        return;
    }
    m_placement->setMaximized(state == State::Maximized);
}

void TFormPlacement::SaveSettings()
{
    // Without a restore first, a save could overwrite stored settings that were never read.
    if (!m_restored || !m_medium || !m_placement)
        return;
    KeySession key(*m_medium, m_iniFileName);
    writeInteger(QStringLiteral("FormVersion"), m_version);

    TWindowPlacement record = m_placement->placement();
    // The window's own record is overridden here, before showCmd is written below.
    if (m_placement->isApplicationMinimized())
        record.showCmd = SW_SHOWMINIMIZED;
    writeInteger(QStringLiteral("Flags"), record.flags);
    writeInteger(QStringLiteral("ShowCmd"), record.showCmd);
    writeInteger(QStringLiteral("PixelsPerInch"), m_placement->pixelsPerInch());
    writePlacementText(QStringLiteral("MinMaxPos"), formatPair(record.minPosition, record.maxPosition));
    const TRect &r = record.normalPosition;
    writePlacementText(QStringLiteral("NormPos"), formatPair(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
    writeString(QStringLiteral("Visible"), m_destroying ? QStringLiteral("1") : QStringLiteral("0"));

    saveProperties();
    // Comes after saveProperties() so that the properties are part of the same commit.
    m_medium->commit();
    // Reached when nothing above threw; after a failed first save it is still false, and
    // formDestroy() tries again.
    m_saved = true;
}

} // namespace huevane
