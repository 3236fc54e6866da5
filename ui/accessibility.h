// SPDX-License-Identifier: MIT
// What a screen reader hears of the windows beyond their controls' own
// interfaces: the colour texts and the notifications. Nothing here changes
// how a control looks or behaves under the mouse and keyboard.
#pragma once

#include <QString>
#include <QWidget>

#include "core/colors.h"

class QTimer;

// Installs the accessibility factories of the flat kit and of the
// notifications once; safe to call again. Needs a QApplication; call before
// any window is shown.
void InstallHuevaneAccessibility();

// "#RRGGBB, red R, green G, blue B" for a colour, resolved as the
// conversions resolve it (a system colour gives the desktop's value).
QString AccessibleColourText(huevane::TColor color);

// Tells assistive technology that widget's accessible description changed.
void NotifyAccessibleDescriptionChanged(QWidget *widget);

// A notification for screen readers: a child without size that draws
// nothing and takes no input. Each announce() makes it appear anew with its
// text, which a screen reader speaks without the focus moving. While its
// window is not active (a modal window has just closed), it waits for the
// window's activation, at most ActivationWait milliseconds: a reader speaks
// the window as it is activated, cutting off what it was saying.
class TAnnouncer : public QWidget {
    Q_OBJECT
public:
    static constexpr int ActivationWait = 1000;

    explicit TAnnouncer(QWidget *parent);

    QString text() const { return m_text; }
    void announce(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appear();
    void appearPending();

    QString m_text;
    bool m_pending = false;
    QTimer *m_wait;
};
