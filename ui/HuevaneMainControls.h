// SPDX-License-Identifier: MIT
// Small controls of the main window that carry the property names the
// settings store looks up: a self-sizing caption label, the colour panel and
// the colour dialog component.
#pragma once

#include <QLabel>
#include <QObject>
#include <QRgb>
#include <QWidget>

#include <array>

#include "core/colors.h"

// A label that sizes itself to its text, which is always plain text.
class TCaptionLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setCaption NOTIFY captionChanged)
public:
    explicit TCaptionLabel(QWidget *parent = nullptr);

    void setCaption(const QString &caption);

signals:
    void captionChanged(const QString &caption);
};

// A panel filled with its colour inside a lowered inner bevel, with a
// centred caption; clicking it emits clicked().
class TColorPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    explicit TColorPanel(QWidget *parent = nullptr);

    huevane::TColor color() const { return m_color; }
    void setColor(huevane::TColor color);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

signals:
    void colorChanged(huevane::TColor color);
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    huevane::TColor m_color = 0;
    QString m_caption;
    bool m_pressed = false;
};

// The colour picker component: Qt's own colour dialog, preset with Color and
// sixteen custom colours that live in this object for the run and are never
// written anywhere.
class TColorDialogComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Color READ color WRITE setColor)
public:
    static constexpr int CustomColorCount = 16;
    using CustomColors = std::array<QRgb, CustomColorCount>;

    explicit TColorDialogComponent(QObject *parent = nullptr);

    huevane::TColor color() const { return m_color; }
    void setColor(huevane::TColor color) { m_color = color; }

    // Empty slots are white.
    const CustomColors &customColors() const { return m_custom; }
    void setCustomColors(const CustomColors &colors) { m_custom = colors; }

    // Runs the dialog modally over owner, starting at the resolved Color.
    // On OK, takes back the chosen (plain) colour and the custom colours and
    // returns true; on cancel changes nothing and returns false.
    bool Execute(QWidget *owner);

private:
    huevane::TColor m_color = 0;
    CustomColors m_custom;
};
