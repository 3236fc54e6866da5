// SPDX-License-Identifier: MIT
// A top-level window without the desktop's frame, drawn by the kit (title
// bar, frame). Assistive technology sees it as a window.
#pragma once

#include <QWidget>

class TFlatForm : public QWidget {
    Q_OBJECT
public:
    explicit TFlatForm(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint);
};
