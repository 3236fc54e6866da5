// SPDX-License-Identifier: MIT
// A flat push button: a one-pixel frame that turns raised under the pointer
// and sunken while pressed, a mnemonic from the caption's ampersand, and no
// Tab stop.
#pragma once

#include <QAbstractButton>

#include "core/colors.h"

class TFlatButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int Color READ color WRITE setColor NOTIFY colorsChanged)
    Q_PROPERTY(int ColorFocused READ colorFocused WRITE setColorFocused NOTIFY colorsChanged)
    Q_PROPERTY(int ColorDown READ colorDown WRITE setColorDown NOTIFY colorsChanged)
    Q_PROPERTY(int ColorBorder READ colorBorder WRITE setColorBorder NOTIFY colorsChanged)
    Q_PROPERTY(int ColorHighLight READ colorHighLight WRITE setColorHighLight NOTIFY colorsChanged)
    Q_PROPERTY(int ColorShadow READ colorShadow WRITE setColorShadow NOTIFY colorsChanged)
    Q_PROPERTY(int FontColor READ fontColor WRITE setFontColor NOTIFY colorsChanged)
    Q_PROPERTY(Look look READ look NOTIFY lookChanged)
public:
    enum class Look { Normal, Hot, Pressed };
    Q_ENUM(Look)

    // The ordinary button's colours: face 14739951, pressed 12702418, border
    // 8623776, white highlight, black shadow; window font.
    explicit TFlatButton(QWidget *parent = nullptr);
    explicit TFlatButton(const QString &caption, QWidget *parent = nullptr);
    ~TFlatButton() override;

    huevane::TColor color() const { return m_color; }
    void setColor(huevane::TColor color);
    huevane::TColor colorFocused() const { return m_colorFocused; }
    void setColorFocused(huevane::TColor color);
    huevane::TColor colorDown() const { return m_colorDown; }
    void setColorDown(huevane::TColor color);
    huevane::TColor colorBorder() const { return m_colorBorder; }
    void setColorBorder(huevane::TColor color);
    huevane::TColor colorHighLight() const { return m_colorHighLight; }
    void setColorHighLight(huevane::TColor color);
    huevane::TColor colorShadow() const { return m_colorShadow; }
    void setColorShadow(huevane::TColor color);

    // Caption colour; clWindowText until set.
    huevane::TColor fontColor() const { return m_fontColor; }
    void setFontColor(huevane::TColor color);

    // The look painted now.
    Look look() const;

    // Interval of the one timer that checks whether the pointer is still over
    // the hot button.
    static constexpr int HotCheckIntervalMs = 100;

    QSize sizeHint() const override;

signals:
    void colorsChanged();
    void lookChanged(TFlatButton::Look look);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TFlatButtonHotTracker;
    void setHot(bool hot);
    void setColorField(huevane::TColor &field, huevane::TColor color);
    void emitLookIfChanged();

    huevane::TColor m_color;
    huevane::TColor m_colorFocused;
    huevane::TColor m_colorDown;
    huevane::TColor m_colorBorder;
    huevane::TColor m_colorHighLight;
    huevane::TColor m_colorShadow;
    huevane::TColor m_fontColor;
    bool m_mouseHeld = false;
    bool m_hot = false;
    // Between the button's enter and leave events.
    bool m_pointerInside = false;
    Look m_lastLook = Look::Normal;
};
