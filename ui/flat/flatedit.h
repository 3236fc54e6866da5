// SPDX-License-Identifier: MIT
// A flat edit field: a three-pixel frame (one ring of ColorBorder, two of the
// background) around the text area. Disabled, it is a plain swatch of
// ColorFlat that never changes look.
#pragma once

#include <QLineEdit>

#include "core/colors.h"

class TFlatEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int ColorFlat READ colorFlat WRITE setColorFlat NOTIFY colorsChanged)
    Q_PROPERTY(int ColorFocused READ colorFocused WRITE setColorFocused NOTIFY colorsChanged)
    Q_PROPERTY(int ColorBorder READ colorBorder WRITE setColorBorder NOTIFY colorsChanged)
public:
    // ColorFlat = ColorFocused = the window colour 13162455, border 8623776,
    // window font, no length limit.
    explicit TFlatEdit(QWidget *parent = nullptr);
    ~TFlatEdit() override;

    huevane::TColor colorFlat() const { return m_colorFlat; }
    void setColorFlat(huevane::TColor color);
    huevane::TColor colorFocused() const { return m_colorFocused; }
    void setColorFocused(huevane::TColor color);
    huevane::TColor colorBorder() const { return m_colorBorder; }
    void setColorBorder(huevane::TColor color);

    // The background painted now: ColorFocused while an enabled field has the
    // focus or the pointer, ColorFlat otherwise.
    huevane::TColor backgroundColor() const;

    static constexpr int FrameWidth = 3;

signals:
    void colorsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyBackground();
    void setColorField(huevane::TColor &field, huevane::TColor color);

    huevane::TColor m_colorFlat;
    huevane::TColor m_colorFocused;
    huevane::TColor m_colorBorder;
    bool m_pointerOver = false;
};
