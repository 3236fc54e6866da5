// SPDX-License-Identifier: MIT
#include "settings/workareas.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace huevane {

namespace {

// Works out the part of a screen that docks leave free. ScreenWorkArea takes Qt's own answer when
// there is a single screen or no strut to be had; otherwise it reads the docks' struts from the X
// server, lets MonitorWorkArea trim the screen's rectangle in root-window pixels and scales the
// result back to Qt's pixels. Nothing is cached: each call asks the server again, and the helpers
// free every reply themselves.
bool overlaps(const QRect &a, const QRect &b)
{
    // A strut whose band ends before it starts gives a negative height or width.
    // QRect::intersects() would swap such edges and might report a hit, so empty rectangles are
    // ruled out first.
    return !a.isEmpty() && !b.isEmpty() && a.intersects(b);
}

// The 1 asks for an existing atom only: a name nobody has registered gives XCB_ATOM_NONE, as does
// a failed request, and cardinals() answers that with an empty list.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The 32-bit values of a CARDINAL or WINDOW property, empty when it is missing.
std::vector<uint32_t> cardinals(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                uint32_t count)
{
    std::vector<uint32_t> values;
    if (property == XCB_ATOM_NONE)
        return values;
    // The count limits the reply in 32-bit units, not bytes.
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, count), nullptr);
    // A missing property still gets a reply, but with format 0, so the format decides whether
    // there is data to read.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The length is in bytes: a full partial strut of 48 bytes gives 12 values. They are
        // copied because the data lies inside the reply freed below.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The root size travels with the struts because right and bottom thicknesses are measured from the
// root window's far edges.
struct RootStruts {
    QSize root;
    QList<TStrut> struts;
};

// Every strut of the windows the window manager lists; none without one.
std::optional<RootStruts> readStruts()
{
    // On a platform other than X11 the native interface is null, and the caller falls back to Qt's
    // available area.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return std::nullopt;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return std::nullopt;
    RootStruts result;
    // The root window's size now: RandR may have changed it since connecting.
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr);
    result.root = geometry ? QSize(geometry->width, geometry->height)
                           : QSize(screen->width_in_pixels, screen->height_in_pixels);
    std::free(geometry);

    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t partial = atom(c, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t plain = atom(c, "_NET_WM_STRUT");
    for (const uint32_t window : cardinals(c, screen->root, clientList, XCB_ATOM_WINDOW, 4096)) {
        std::vector<uint32_t> v = cardinals(c, window, partial, XCB_ATOM_CARDINAL, 12);
        if (v.size() < 12) {
            // The older form reserves whole edges.
            v = cardinals(c, window, plain, XCB_ATOM_CARDINAL, 4);
            if (v.size() < 4)
                continue;
            // Bands are inclusive, so a root 1080 pixels high gives rows 0 to 1079. The eight
            // values added here complete the twelve that the partial form would have had.
            const uint32_t lastY = uint32_t(std::max(0, result.root.height() - 1));
            const uint32_t lastX = uint32_t(std::max(0, result.root.width() - 1));
            v.insert(v.end(), {0, lastY, 0, lastY, 0, lastX, 0, lastX});
        }
        // Caps each value at 2^24 before the conversion, so a huge one cannot turn negative and
        // the sums in MonitorWorkArea stay within int. The twelve values come in the order of
        // TStrut's members.
        auto n = [&v](int i) { return int(std::min<uint32_t>(v[size_t(i)], 1u << 24)); };
        result.struts.append({n(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8), n(9), n(10), n(11)});
    }
    return result;
}

} // namespace

// Each band is tested against the whole monitor, not the part left so far, so the order of the
// struts does not matter and the deepest band on a side wins. With two 1920x1080 monitors side by
// side, a bottom strut of 40 over columns 0 to 1919 gives the band (0, 1040, 1920, 40): the left
// monitor's bottom becomes 1040, the right one keeps 1080.
QRect MonitorWorkArea(const QRect &monitor, QSize root, const QList<TStrut> &struts)
{
    int left = monitor.left();
    int top = monitor.top();
    int right = monitor.left() + monitor.width();  // exclusive
    int bottom = monitor.top() + monitor.height(); // exclusive
    for (const TStrut &s : struts) {
        if (s.left > 0 && overlaps(monitor, QRect(0, s.leftStartY, s.left, s.leftEndY - s.leftStartY + 1)))
            left = std::max(left, s.left);
        if (s.right > 0
            && overlaps(monitor, QRect(root.width() - s.right, s.rightStartY, s.right, s.rightEndY - s.rightStartY + 1)))
            right = std::min(right, root.width() - s.right);
        if (s.top > 0 && overlaps(monitor, QRect(s.topStartX, 0, s.topEndX - s.topStartX + 1, s.top)))
            top = std::max(top, s.top);
        if (s.bottom > 0
            && overlaps(monitor,
                        QRect(s.bottomStartX, root.height() - s.bottom, s.bottomEndX - s.bottomStartX + 1, s.bottom)))
            bottom = std::min(bottom, root.height() - s.bottom);
    }
    // Docks that leave nothing of a monitor leave it as it is.
    if (right <= left || bottom <= top)
        return monitor;
    return QRect(left, top, right - left, bottom - top);
}

QRect ScreenWorkArea(const QScreen *screen)
{
    if (!screen)
        return {};
    const QRect logical = screen->geometry();
    if (QGuiApplication::screens().size() < 2)
        return screen->availableGeometry();
    const std::optional<RootStruts> struts = readStruts();
    if (!struts || struts->struts.isEmpty())
        return screen->availableGeometry();
    // Qt keeps a screen's origin and divides its size by the pixel ratio.
    const qreal ratio = screen->devicePixelRatio();
    // Struts are in root-window pixels, so the size is scaled up to match: 1280x720 at ratio 1.5
    // becomes 1920x1080.
    const QRect native(logical.topLeft(), QSize(int(std::lround(logical.width() * ratio)),
                                                 int(std::lround(logical.height() * ratio))));
    const QRect area = MonitorWorkArea(native, struts->root, struts->struts);
    const auto toLogical = [&](QPoint p) {
        return logical.topLeft() + QPoint(int(std::lround((p.x() - native.x()) / ratio)),
                                          int(std::lround((p.y() - native.y()) / ratio)));
    };
    const QPoint topLeft = toLogical(area.topLeft());
    // The exclusive end is converted and one pixel taken off afterwards. At ratio 2 an area 2080
    // rows high ends at 1040, so its last row is 1039; converting the last native row, 2079, would
    // round to 1040, a row too many.
    const QPoint end = toLogical(area.topLeft() + QPoint(area.width(), area.height()));
    return QRect(topLeft, end - QPoint(1, 1)).intersected(screen->availableGeometry());
}

} // namespace huevane
