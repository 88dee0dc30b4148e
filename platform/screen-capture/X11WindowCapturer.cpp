/*
 * Lists X11 windows, works out their stacking order and composes chosen windows into one picture
 * of a display region. describe() turns server replies into records in desktop points, and
 * windowImage() fetches one window's pixels. captureWindows() first has the windows redirected off
 * screen, then leaves the composing to a timer, which asks for the window list and order again and
 * paints from back to front. State carries what successive captures share: which windows are
 * redirected, whether composite works, and the guard that drops waiting captures.
 */
#include "platform/screen-capture/ScreenCapturer.h"
#include "platform/screen-capture/WindowCapturer.h"

#include "platform/log/Log.h"
#include "platform/windowing/XcbSupport_p.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <xcb/composite.h>

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

using namespace xcb;

// A client repaints what it had hidden under other windows once it is redirected; this is time enough
// for it to do so before the first capture reads the off-screen copy.
constexpr int firstRedirectSettleMs = 300;
// A fraction of full opacity: 0.01 of 0xffffffff is about 42.9 million, so an opacity property
// below that marks a window as transparent.
constexpr double transparentBelow = 0.01;

xcb_window_t rootWindow(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Reads a property as 32-bit values. An absent property and one of another format both come back
// empty, so callers test only for emptiness.
std::vector<quint32> cardinals(xcb_connection_t* c, xcb_window_t window, const char* name, xcb_atom_t type)
{
    std::vector<quint32> values;
    const auto reply = windowProperty(c, window, atom(c, name), type, 65536);
    if (!reply || reply->format != 32)
        return values;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes make 3 values. They are copied because the reply owns the
    // memory.
    values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    return values;
}

// The root's children bottom to top: the stacking order when no window manager keeps a client list.
std::vector<quint32> rootChildren(xcb_connection_t* c)
{
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, rootWindow(c)), nullptr));
    if (!tree)
        return {};
    const auto* children = xcb_query_tree_children(tree.get());
    return std::vector<quint32>(children, children + xcb_query_tree_children_length(tree.get()));
}

// Bottom to top.
std::vector<quint32> stackedClients(xcb_connection_t* c)
{
    auto stacking = cardinals(c, rootWindow(c), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    return stacking.empty() ? rootChildren(c) : stacking;
}

double pointScale()
{
    // Qt reports the highest ratio among the screens here, one factor for the whole desktop.
    // describe() divides by it and captureWindows() multiplies by it, so both must use the same
    // value for windows to land on the right pixels.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

std::optional<CapturableWindow> describe(xcb_connection_t* c, xcb_window_t window)
{
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // A window may have closed since it was listed, which leaves a reply missing. Input-only
    // windows have no pixels to capture.
    if (!attributes || !geometry || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
        return std::nullopt;
    // xcb_get_geometry gives a position relative to the parent, which can be a window manager's
    // frame, so the window's own corner is translated to the root instead.
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, rootWindow(c), 0, 0), nullptr));
    if (!origin)
        return std::nullopt;

    CapturableWindow w;
    w.windowID = window;
    if (const auto pid = cardinals(c, window, "_NET_WM_PID", XCB_ATOM_CARDINAL); !pid.empty())
        w.processID = pid.front();
    const double scale = pointScale();
    w.frame = QRectF(origin->dst_x / scale, origin->dst_y / scale, geometry->width / scale,
                     geometry->height / scale);
    w.onScreen = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    // Later checks override earlier ones: override-redirect or a floating type gives 1, and the
    // above state then gives 3, so a dock kept above ends at 3.
    w.layer = attributes->override_redirect ? 1 : 0;
    static const char* const floating[] = {"_NET_WM_WINDOW_TYPE_DOCK",         "_NET_WM_WINDOW_TYPE_DESKTOP",
                                           "_NET_WM_WINDOW_TYPE_TOOLBAR",      "_NET_WM_WINDOW_TYPE_MENU",
                                           "_NET_WM_WINDOW_TYPE_UTILITY",      "_NET_WM_WINDOW_TYPE_SPLASH",
                                           "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_TOOLTIP"};
    for (const quint32 type : cardinals(c, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM))
        for (const char* name : floating)
            if (type == atom(c, name))
                w.layer = 1;
    for (const quint32 state : cardinals(c, window, "_NET_WM_STATE", XCB_ATOM_ATOM)) {
        if (state == atom(c, "_NET_WM_STATE_ABOVE"))
            w.layer = 3;
        else if (state == atom(c, "_NET_WM_STATE_HIDDEN"))
            w.onScreen = false;
    }
    return w;
}

// The window's pixels: its off-screen copy when redirected, else what of it is visible.
QImage windowImage(xcb_connection_t* c, xcb_window_t window, bool composite)
{
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return {};
    xcb_drawable_t drawable = window;
    xcb_pixmap_t pixmap = XCB_PIXMAP_NONE;
    if (composite) {
        pixmap = xcb_generate_id(c);
        // The check waits for the server's answer. On an error the pixmap was not made, so its id
        // is cleared to keep it from being freed below, and the window itself is read.
        if (auto* error = xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap))) {
            std::free(error);
            pixmap = XCB_PIXMAP_NONE;
        } else {
            drawable = pixmap;
        }
    }
    XcbReply<xcb_generic_error_t> error;
    xcb_generic_error_t* rawError = nullptr;
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0, geometry->width, geometry->height, ~0u),
        &rawError));
    error.reset(rawError);
    if (pixmap != XCB_PIXMAP_NONE)
        xcb_free_pixmap(c, pixmap);
    const int width = geometry->width, height = geometry->height;
    // An 800 by 600 window needs 1,920,000 bytes; a shorter reply would let QImage read past its
    // end.
    if (!reply || xcb_get_image_data_length(reply.get()) < width * height * 4)
        return {};
    // 24- and 32-bit visuals are stored as 32 bits a pixel, blue first, on every server we meet.
    const QImage::Format format =
        reply->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // Depth 30 also takes 32 bits a pixel and passes the length check, but its colour fields are
    // laid out differently.
    if (reply->depth != 24 && reply->depth != 32)
        return {};
    // This QImage only borrows the reply's memory, which is freed on return; copy() gives the
    // result pixels of its own.
    return QImage(xcb_get_image_data(reply.get()), width, height, width * 4, format).copy();
}

} // namespace

struct X11WindowCapturer::State {
    QSet<quint32> redirected;
    std::optional<bool> composite;
    bool fallbackLogged = false;
    // Outlives captures still waiting for their windows to settle.
    QPointer<QObject> guard = new QObject;
    // QPointer does not own its object. Deleting it here cancels the timers that use it as
    // context, so no waiting capture runs with a destroyed capturer.
    ~State() { delete guard.data(); }
};

X11WindowCapturer::X11WindowCapturer() : m_state(std::make_unique<State>()) {}

X11WindowCapturer::~X11WindowCapturer() = default;

bool X11WindowCapturer::canCaptureWindows() const
{
    // In a Wayland session too, through XWayland: the X programs' windows are all there, each drawn off
    // screen, and a book program that takes the page-turn keys is one of them.
    return x11Connection() != nullptr;
}

std::optional<ShareableWindowContent> X11WindowCapturer::shareableContent()
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return std::nullopt;
    ShareableWindowContent content;
    for (QScreen* screen : QGuiApplication::screens())
        content.displays.push_back(
            {displayIdentifier(screen), QRectF(screen->geometry()), screen->devicePixelRatio()});
    // This list is in the order windows were first mapped, not stacked; captureWindows() sorts by
    // frontToBackOrder() instead.
    auto clients = cardinals(c, rootWindow(c), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    if (clients.empty())
        clients = rootChildren(c);
    for (const quint32 window : clients)
        if (auto described = describe(c, window))
            content.windows.push_back(*described);
    return content;
}

std::optional<WindowStackingOrder> X11WindowCapturer::frontToBackOrder()
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return std::nullopt;
    const auto stacked = stackedClients(c);
    if (stacked.empty())
        return std::nullopt;
    WindowStackingOrder order;
    const xcb_atom_t opacityAtom = atom(c, "_NET_WM_WINDOW_OPACITY");
    for (std::size_t i = 0; i < stacked.size(); ++i) {
        const quint32 window = stacked[i];
        // The list runs bottom to top and is reversed here: of three windows the bottom one gets 2
        // and the top one 0.
        order.positions.insert(window, int(stacked.size() - 1 - i));
        const auto opacity = windowProperty(c, window, opacityAtom, XCB_ATOM_CARDINAL);
        if (opacity && opacity->format == 32 && xcb_get_property_value_length(opacity.get()) >= 4) {
            const quint32 value = *static_cast<const quint32*>(xcb_get_property_value(opacity.get()));
            if (double(value) / 0xffffffffu < transparentBelow)
                order.transparent.insert(window);
        }
    }
    return order;
}

// The answer comes from the event loop, not from inside this call, even without a connection. When
// the capturer is destroyed while a capture waits, done is not called.
void X11WindowCapturer::captureWindows(const CapturableDisplay& display,
                                       const std::vector<quint32>& windowIDs, const QRectF& sourceRect,
                                       QSize pixelSize, std::function<void(std::optional<QImage>)> done)
{
    xcb_connection_t* c = x11Connection();
    if (!c) {
        QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    State& state = *m_state;
    if (!state.composite) {
        XcbReply<xcb_composite_query_version_reply_t> version(
            xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
        // Naming a window's pixmap needs composite 0.2, so an older version or no reply turns
        // redirection off.
        state.composite = version && (version->major_version > 0 || version->minor_version >= 2);
    }
    if (!*state.composite && !state.fallbackLogged) {
        state.fallbackLogged = true;
        logWarning(logCategory("capture.ocr"), u"window capture without composite",
                   {{"effect", "windows on top of the page are captured too"}});
    }
    bool settle = false;
    if (*state.composite) {
        for (const quint32 window : windowIDs) {
            if (state.redirected.contains(window))
                continue;
            xcb_composite_redirect_window(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            state.redirected.insert(window);
            settle = true;
        }
        // xcb buffers requests. Without the flush the settling time could run out before the
        // server had seen the redirects.
        xcb_flush(c);
    }

    // The arguments are captured by value, since the caller's own may be gone when the timer
    // fires.
    auto capture = [this, display, windowIDs, sourceRect, pixelSize, done = std::move(done)] {
        xcb_connection_t* c = x11Connection();
        const auto content = c ? shareableContent() : std::nullopt;
        if (!content) {
            done(std::nullopt);
            return;
        }
        // Back to front, so that of the chosen windows the front-most is drawn last.
        std::vector<CapturableWindow> chosen;
        for (const auto& window : content->windows)
            if (std::find(windowIDs.begin(), windowIDs.end(), window.windowID) != windowIDs.end())
                chosen.push_back(window);
        const auto order = frontToBackOrder();
        const auto position = [&](const CapturableWindow& w) {
            // Windows missing from the order get -1 and so are drawn last, over position 0. With
            // no order at all everything is equal, and the stable sort keeps the list's sequence.
            return order ? order->positions.value(w.windowID, -1) : -1;
        };
        std::stable_sort(chosen.begin(), chosen.end(),
                         [&](const auto& a, const auto& b) { return position(a) > position(b); });

        const double scale = pointScale();
        // Points become device pixels: at scale 2, a display at x 100 and a source rectangle at x
        // 20 give 240, so a window at x 150 is drawn at 300 - 240 = 60.
        const QRectF target((display.bounds.topLeft() + sourceRect.topLeft()) * scale,
                            sourceRect.size() * scale);
        QImage canvas(target.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // What no chosen window covers reads as blank paper, not as a dark edge.
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        for (const auto& window : chosen) {
            const QImage pixels = windowImage(c, window.windowID, *m_state->composite);
            // One unreadable window fails the whole capture rather than leaving a white hole in
            // it.
            if (pixels.isNull()) {
                painter.end();
                done(std::nullopt);
                return;
            }
            painter.drawImage(window.frame.topLeft() * scale - target.topLeft(), pixels);
        }
        // The painter must let go of the canvas before it is scaled and moved out.
        painter.end();
        if (canvas.size() != pixelSize)
            canvas = canvas.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        done(std::move(canvas));
    };
    QTimer::singleShot(settle ? firstRedirectSettleMs : 0, m_state->guard.data(), std::move(capture));
}

} // namespace vz
