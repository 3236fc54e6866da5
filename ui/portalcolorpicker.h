// SPDX-License-Identifier: MIT
// Screen colour picking for the colour dialog through the desktop portal
// (org.freedesktop.portal.Screenshot.PickColor), for platforms where Qt cannot
// grab the screen itself and hides its own "Pick Screen Color" button.
#pragma once

#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVariant>

#include <optional>

class QBoxLayout;
class QColorDialog;
class QDBusMessage;
class QDBusPendingCallWatcher;
class QLayout;
class QMessageBox;
class QWidget;

// The box layout, at any depth below layout, that holds widget directly: where
// the pick button goes beside the dialog's basic colours.
QBoxLayout *boxHolding(QLayout *layout, QWidget *widget);

class TPortalColorPicker : public QObject {
    Q_OBJECT
public:
    enum class State {
        Querying,    // asking the portal for its version
        Unavailable, // no portal, or one without PickColor: no button
        Ready,       // the button is shown
        Picking,     // a PickColor request is waiting for its answer; pressing
                     // the button again closes it and asks anew
    };

    // Gives dialog (a non-native QColorDialog) a picker when Qt shows no
    // "Pick Screen Color" button of its own and a session bus is there. The
    // picker is a child of dialog; its button appears where Qt puts its own,
    // under the basic colours, once the portal has said that it offers
    // PickColor. Returns nullptr (and changes nothing) where Qt's own picker
    // serves or the dialog is not laid out as Qt's.
    static TPortalColorPicker *attach(QColorDialog *dialog);

    // Tests: counts the platform as able (true) or unable (false) to grab the
    // screen instead of reading it from Qt's own button, and hides that button
    // where it counts as unable, as Qt does; nullopt restores the default.
    static void setPlatformGrabsScreenOverride(std::optional<bool> grabs);

    State state() const { return m_state; }
    QPushButton *button() const { return m_button; }
    // The request object whose answer a pending pick waits for.
    QString requestPath() const { return m_subscribed; }
    // The note that the desktop could not pick a colour, while it is shown.
    QMessageBox *failureNote() const;

    ~TPortalColorPicker() override;

private slots:
    void onResponse(uint response, const QVariantMap &results, const QDBusMessage &message);
    void onPortalOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    TPortalColorPicker(QColorDialog *dialog, QWidget *anchor);

    void queryVersion();
    void addButton();
    void pick();
    void onPickColorReply(QDBusPendingCallWatcher *call);
    void subscribe(const QString &path);
    void unsubscribe();
    void endPick();
    void cancelPick();
    void failPick();

    QColorDialog *m_dialog;
    QWidget *m_anchor; // the basic colour grid; the button goes right under it
    QPointer<QPushButton> m_button;
    State m_state = State::Querying;
    QPointer<QDBusPendingCallWatcher> m_call;
    QString m_subscribed; // request path whose Response is connected
    QPointer<QMessageBox> m_note;
};
