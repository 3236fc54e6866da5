// SPDX-License-Identifier: MIT
// Window placement as the settings store sees it: a placement record, the
// screen, and the few window operations it needs, behind an interface so tests
// can supply fixed numbers.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <QWidget>

namespace huevane {

// A rectangle with exclusive right and bottom edges.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const TRect &, const TRect &) = default;
};

// Show states of the placement record.
enum TShowCmd { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3 };

struct TWindowPlacement {
    int flags = 0;
    int showCmd = SW_SHOWNORMAL;
    QPoint minPosition{-1, -1};
    QPoint maxPosition{0, 0};
    TRect normalPosition;
    friend bool operator==(const TWindowPlacement &, const TWindowPlacement &) = default;
};

class TPlacementSource {
public:
    virtual ~TPlacementSource() = default;

    // Primary screen size in pixels.
    virtual QSize screenSize() const = 0;
    // The screen's logical pixels per inch (vertical).
    virtual int pixelsPerInch() const = 0;

    virtual TWindowPlacement placement() const = 0;
    // Positions the window by the record; a show state of SW_HIDE leaves it hidden.
    virtual void setPlacement(const TWindowPlacement &placement) = 0;
    // The window's current left, top, width and height.
    virtual TRect windowBounds() const = 0;

    virtual bool isVisible() const = 0;
    virtual bool isApplicationMinimized() const = 0;
    // Minimises the window once it has been displayed (queued, not at once).
    virtual void postMinimize() = 0;
    virtual void setMaximized(bool maximized) = 0;

    // Whether a window at rect could be seen and moved on some screen.
    virtual bool isReachable(const TRect &rect) const = 0;
};

// The placement of a real top-level QWidget.
//
// Qt has no placement record, so: the normal rectangle is the frame geometry
// (normalGeometry() while maximised or minimised); the show state is 2, 3 or 1
// from the window state; flags and the minimised and maximised positions have
// no Qt meaning and are kept as last applied (0, -1,-1 and 0,0 at first), so
// stored numbers survive unchanged. Applying a record moves the window to the
// rectangle's top-left corner unless it is maximised or minimised; the size is
// left alone. Pixel figures are Qt's device-independent pixels.
//
// A frameless window is moved only by its own title bar. Given the title
// bar's object name, a rectangle is reachable when some screen's work area
// (ScreenWorkArea: the screen less its docks, monitor by monitor) holds the
// whole height of the title bar and TitleBarGrip pixels of its width (all of
// it when narrower); without one, when the rectangle meets some screen's work
// area at all.
class TWidgetPlacement : public TPlacementSource {
public:
    static constexpr int TitleBarGrip = 100;

    explicit TWidgetPlacement(QWidget *window, QString titleBarName = {});

    QSize screenSize() const override;
    int pixelsPerInch() const override;
    TWindowPlacement placement() const override;
    void setPlacement(const TWindowPlacement &placement) override;
    TRect windowBounds() const override;
    bool isVisible() const override;
    bool isApplicationMinimized() const override;
    void postMinimize() override;
    void setMaximized(bool maximized) override;
    bool isReachable(const TRect &rect) const override;

private:
    QPointer<QWidget> m_window;
    QString m_titleBarName;
    int m_pixelsPerInch;
    int m_flags = 0;
    QPoint m_minPosition{-1, -1};
    QPoint m_maxPosition{0, 0};
};

} // namespace huevane
