// SPDX-License-Identifier: MIT
// Hints in a window of their own style: one style for the whole application,
// a yellow arrow strip pointing at the pointer, and placement by the quarter
// of the primary screen the pointer is in.
#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "core/colors.h"

// Where a hint window goes for a pointer position.
struct HintPlacement {
    enum class Side { Left, Right };
    enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
    QRect rect;    // window rectangle in screen coordinates
    Side strip;    // side of the 14-pixel arrow strip
    Corner arrow;  // corner of the strip the arrow points into
    QRect body{};  // the hint inside the window, in window coordinates; null: the whole window
    bool operator==(const HintPlacement &) const = default;
};

// Splits primaryScreen at its integer half width and height (a point on a
// half line is right or lower) and places a window of the given size beside
// pointer; a pointer off the primary screen counts as bottom-right.
HintPlacement PlaceHint(QPoint pointer, QSize size, QRect primaryScreen);

// With several monitors: the rule of PlaceHint on the monitor under the
// pointer (the primary screen where no monitor is), then the window moved
// into that monitor where it would leave it.
HintPlacement PlaceHintOnMonitors(QPoint pointer, QSize size, QRect primaryScreen, const QList<QRect> &monitors);

// PlaceHintOnMonitors over the screens, for a pointer on any screen. Where the
// screens differ in scale and the hint would land on a screen other than the
// pointer's, it is placed in that screen's coordinates instead, so that it
// opens beside the pointer all the same.
HintPlacement PlaceHintOnScreens(QPoint pointer, QSize size);

// Where no client knows its window's place (Wayland), the compositor places
// the hint window against its parent: Qt anchors the window's top-left
// corner there and lets the compositor flip the window to the other side of
// that corner on either axis where it would leave the screen. The window is
// therefore a transparent frame anchored at the pointer, HintMarginNear +
// HintMarginFar pixels wider and higher than the hint, with the hint at
// HintMarginNear from the anchored corner. Unflipped, the hint begins 12
// pixels right of and below the pointer; flipped (a flipped window ends one
// pixel past its anchor), it ends 5 pixels before it. Either way the pointer
// is never over the hint. The strip and arrow are drawn for the unflipped
// place until Qt reports where the compositor put the window.
HintPlacement PlaceHintAroundPointer(QPoint pointer, QSize size);
inline constexpr int HintMarginNear = 12;
inline constexpr int HintMarginFar = 6;

// The placement asked for by PlaceHintAroundPointer, redrawn for the place
// the compositor chose: a frame whose middle lies left of the pointer was
// flipped to the left, one whose middle lies above it was flipped upwards.
// The strip and the arrow then face the pointer as the quarter rule of
// PlaceHint has them on that side.
HintPlacement HintPlacedByCompositor(const HintPlacement &asked, QPoint pointer, QRect placed);

// The hint style component. The first one created, or the one given to
// setApplicationStyle, styles every hint of the application.
class TFlatHint : public QObject {
    Q_OBJECT
    Q_PROPERTY(int ColorBackground READ colorBackground WRITE setColorBackground)
    Q_PROPERTY(int ColorBorder READ colorBorder WRITE setColorBorder)
    Q_PROPERTY(int ColorArrowBackground READ colorArrowBackground WRITE setColorArrowBackground)
    Q_PROPERTY(int ColorArrow READ colorArrow WRITE setColorArrow)
    Q_PROPERTY(int MaxHintWidth READ maxHintWidth WRITE setMaxHintWidth)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
public:
    explicit TFlatHint(QObject *parent = nullptr);
    ~TFlatHint() override;

    huevane::TColor colorBackground() const { return m_colorBackground; }
    void setColorBackground(huevane::TColor c) { m_colorBackground = c; }
    huevane::TColor colorBorder() const { return m_colorBorder; }
    void setColorBorder(huevane::TColor c) { m_colorBorder = c; }
    huevane::TColor colorArrowBackground() const { return m_colorArrowBackground; }
    void setColorArrowBackground(huevane::TColor c) { m_colorArrowBackground = c; }
    huevane::TColor colorArrow() const { return m_colorArrow; }
    void setColorArrow(huevane::TColor c) { m_colorArrow = c; }
    int maxHintWidth() const { return m_maxHintWidth; }
    void setMaxHintWidth(int w) { m_maxHintWidth = w; }
    QFont font() const { return m_font; }
    void setFont(const QFont &f) { m_font = f; }
    // Text colour (clWindowText).
    huevane::TColor colorText() const { return m_colorText; }
    void setColorText(huevane::TColor c) { m_colorText = c; }

    // The style every hint uses; null until a TFlatHint exists.
    static TFlatHint *applicationStyle();
    static void setApplicationStyle(TFlatHint *style);

    // Gives control a hint text; only a shown hint ever appears. An empty
    // text removes the hint.
    static void setHint(QWidget *control, const QString &text, bool shown = true);
    static QString hint(const QWidget *control);
    static bool isHintShown(const QWidget *control);

    // The application's hint window, null until a hint was first shown.
    static class TFlatHintWindow *hintWindow();
    // Hides a showing hint and cancels a pending one.
    static void cancelHint();

    static constexpr int ShowDelayMs = 500;
    static constexpr int ReshowDelayMs = 25;
    static constexpr int HideDelayMs = 5000;

private:
    huevane::TColor m_colorBackground;
    huevane::TColor m_colorBorder;
    huevane::TColor m_colorArrowBackground;
    huevane::TColor m_colorArrow;
    huevane::TColor m_colorText;
    int m_maxHintWidth = 200;
    QFont m_font;
};

// The hint window: topmost, frameless, never activated.
class TFlatHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TFlatHintWindow(QWidget *parent = nullptr);
    ~TFlatHintWindow() override;

    // Window size for a text in the application's hint style: the text
    // wrapped at MaxHintWidth - 22 pixels, plus 22 wide and 6 high.
    static QSize hintSize(const QString &text);

    // Shows text beside a pointer at the given screen position, placed on
    // the quarters of the monitor under it (PlaceHintOnMonitors).
    void showHint(const QString &text, QPoint pointer);

    QString text() const { return m_text; }
    HintPlacement placement() const { return m_placement; }

    static constexpr int StripWidth = 14;

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QString m_text;
    QPoint m_pointer;
    HintPlacement m_placement{};
};
