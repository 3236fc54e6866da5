// SPDX-License-Identifier: MIT
// A flat panel: a fill with a one-pixel frame, highlight on top and left,
// shadow on bottom and right. No caption.
#pragma once

#include <QWidget>

#include "core/colors.h"

class TFlatPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ color WRITE setColor NOTIFY colorsChanged)
    Q_PROPERTY(int ColorHighLight READ colorHighLight WRITE setColorHighLight NOTIFY colorsChanged)
    Q_PROPERTY(int ColorShadow READ colorShadow WRITE setColorShadow NOTIFY colorsChanged)
    Q_PROPERTY(bool ParentColor READ parentColor WRITE setParentColor NOTIFY colorsChanged)
public:
    // Window colour 13162455, highlight and shadow 8623776, ParentColor off.
    explicit TFlatPanel(QWidget *parent = nullptr);
    ~TFlatPanel() override;

    // With ParentColor on, the parent's colour: its "Color" property when it
    // has one, else its background palette colour.
    huevane::TColor color() const;
    // Setting a colour turns ParentColor off.
    void setColor(huevane::TColor color);
    huevane::TColor colorHighLight() const { return m_colorHighLight; }
    void setColorHighLight(huevane::TColor color);
    huevane::TColor colorShadow() const { return m_colorShadow; }
    void setColorShadow(huevane::TColor color);
    bool parentColor() const { return m_parentColor; }
    void setParentColor(bool on);

signals:
    void colorsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchParent();

    huevane::TColor m_color;
    huevane::TColor m_colorHighLight;
    huevane::TColor m_colorShadow;
    bool m_parentColor = false;
    QWidget *m_watchedParent = nullptr;
};
