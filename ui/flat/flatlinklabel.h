// SPDX-License-Identifier: MIT
// A label that acts as a link: a left-button press released over the label
// is a click. It draws as a plain label; its owner gives it the link colour,
// cursor and hint.
#pragma once

#include <QLabel>

class TFlatLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TFlatLinkLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
