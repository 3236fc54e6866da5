// SPDX-License-Identifier: MIT
// The black title bar of a frameless window: a centred caption that follows
// the window's activation, and dragging the window with the left button.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include "core/colors.h"

class TFlatTitlebar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(int TitlebarColor READ titlebarColor WRITE setTitlebarColor NOTIFY colorsChanged)
    Q_PROPERTY(int ActiveTextColor READ activeTextColor WRITE setActiveTextColor NOTIFY colorsChanged)
    Q_PROPERTY(int InactiveTextColor READ inactiveTextColor WRITE setInactiveTextColor NOTIFY colorsChanged)
public:
    // Bold window font, black bar, white active and 8559266 inactive caption;
    // 19 pixels high.
    explicit TFlatTitlebar(QWidget *parent = nullptr);
    ~TFlatTitlebar() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    huevane::TColor titlebarColor() const { return m_titlebarColor; }
    void setTitlebarColor(huevane::TColor color);
    huevane::TColor activeTextColor() const { return m_activeTextColor; }
    void setActiveTextColor(huevane::TColor color);
    huevane::TColor inactiveTextColor() const { return m_inactiveTextColor; }
    void setInactiveTextColor(huevane::TColor color);

    // Off until the window is first activated, then follows its activation.
    bool isActive() const { return m_active; }
    bool isDragging() const { return m_dragging; }

    QSize sizeHint() const override;

signals:
    void captionChanged(const QString &caption);
    void colorsChanged();
    void activeChanged(bool active);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void watchWindow();
    void setActive(bool active);

    QString m_caption;
    huevane::TColor m_titlebarColor;
    huevane::TColor m_activeTextColor;
    huevane::TColor m_inactiveTextColor;
    bool m_active = false;
    bool m_dragging = false;
    QPoint m_anchor;
    QWidget *m_watched = nullptr;
};
