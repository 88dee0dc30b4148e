/*
 * Takes still pictures of a compositor's outputs over a Wayland connection that stays open between
 * captures. connect() binds the globals and learns the outputs' names in two round trips, and the
 * object it returns owns the connection and its proxies. A capture is a conversation whose
 * listeners only record events in a Frame: the compositor describes a buffer, a matching
 * shared-memory buffer is handed over, and the pixels are copied out once it reports ready.
 * dispatchUntil() drives both waits, so capture() blocks its thread until there is a picture, a
 * refusal or a missed deadline.
 */
#include "platform/screen-capture/WaylandOutputCapturer.h"

#include "platform/log/Log.h"

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <QByteArray>
#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace vz {

// The registry listener holds this object's address, so it stays on the heap and only its
// unique_ptr moves, from connect() into the capturer.
struct WaylandOutputCapturer::Connection {
    struct Output {
        wl_output* output = nullptr;
        QString name; // from the fourth version on
    };
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    zwlr_screencopy_manager_v1* manager = nullptr;

    // connect() can give up halfway, so the globals are checked for null. The display goes last
    // because the proxies belong to it and must be destroyed while it still exists.
    ~Connection()
    {
        if (manager)
            zwlr_screencopy_manager_v1_destroy(manager);
        for (const auto& o : outputs)
            wl_output_destroy(o->output);
        if (shm)
            wl_shm_destroy(shm);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }
};

namespace {

using Connection = WaylandOutputCapturer::Connection;

const QLoggingCategory& outputCaptureLog()
{
    return logCategory("capture.ocr");
}

// libwayland aborts when an event arrives whose listener entry is null, so events of no interest
// here still need an empty handler.
void outputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t)
{
}
void outputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void outputDone(void*, wl_output*) {}
void outputScale(void*, wl_output*, int32_t) {}
void outputName(void* data, wl_output*, const char* name)
{
    static_cast<Connection::Output*>(data)->name = QString::fromUtf8(name);
}
void outputDescription(void*, wl_output*, const char*) {}

const wl_output_listener outputListener{outputGeometry, outputMode, outputDone,
                                        outputScale,    outputName, outputDescription};

// Runs once for each global announced. Only the first wl_shm and the first copy manager are bound,
// which lets the destructor release one of each, while every output is kept.
void outputRegistryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version)
{
    auto* connection = static_cast<Connection*>(data);
    const QByteArray which(interface);
    if (which == wl_shm_interface.name && !connection->shm) {
        connection->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (which == wl_output_interface.name) {
        // The name that Qt gives the output's screen comes with the fourth version.
        auto output = std::make_unique<Connection::Output>();
        // Binding above the advertised version is a protocol error, and outputListener has no
        // entries for events after version 4. An advertised 3 therefore binds 3 and leaves the
        // name empty; a 6 would bind 4.
        output->output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 4u)));
        // The listener keeps the Output's raw address, which the unique_ptr holds steady when the
        // vector grows.
        wl_output_add_listener(output->output, &outputListener, output.get());
        connection->outputs.push_back(std::move(output));
    } else if (which == zwlr_screencopy_manager_v1_interface.name && !connection->manager) {
        // The first version: the compositor names one shared-memory buffer and copies once it is given.
        connection->manager = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
    }
}

void outputRegistryRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener outputRegistryListener{outputRegistryGlobal, outputRegistryRemove};

// What the compositor has said so far about one copy. It lives on capture()'s stack as listener
// data, so the frame proxy must be destroyed before capture() returns.
struct Frame {
    bool offered = false;
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;
    bool yInverted = false;
    bool ready = false;
    bool failed = false;
};

// Replacing the whole Frame also puts the inversion flag and both results back to false. In the
// bound version this event alone tells capture() that it may create its buffer.
void frameBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
                 uint32_t stride)
{
    auto* frame = static_cast<Frame*>(data);
    *frame = Frame{true, format, width, height, stride};
}

// The protocol sends the flags before the ready event, so the orientation is settled by the time
// capture() reads the pixels.
void frameFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags)
{
    static_cast<Frame*>(data)->yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void frameReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t)
{
    static_cast<Frame*>(data)->ready = true;
}

void frameFailed(void* data, zwlr_screencopy_frame_v1*)
{
    static_cast<Frame*>(data)->failed = true;
}

void frameDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void frameDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void frameBufferDone(void*, zwlr_screencopy_frame_v1*) {}

const zwlr_screencopy_frame_v1_listener frameListener{frameBuffer, frameFlags,  frameReady,     frameFailed,
                                                      frameDamage, frameDmabuf, frameBufferDone};

// Reads what the compositor sends until `done`, the deadline or a lost connection.
bool dispatchUntil(wl_display* display, const std::function<bool()>& done, const QDeadlineTimer& deadline)
{
    // A read may be prepared only when no events are queued, so queued ones are dispatched first.
    // Each prepared read must then end in a read or a cancel.
    while (!done()) {
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        // The dispatch just above may have delivered the awaited event. Without this second look
        // the poll could sleep until the deadline for something that has already arrived.
        if (done()) {
            wl_display_cancel_read(display);
            return true;
        }
        // Requests are only queued until flushed; the compositor would never see the one whose
        // answer is awaited here.
        wl_display_flush(display);
        pollfd polled{wl_display_get_fd(display), POLLIN, 0};
        // The deadline is absolute, so a retry after an interrupted poll gets only the time left.
        // Once it has passed, a poll of 0 ms still picks up data that is already there.
        const int ready = ::poll(&polled, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR)
                continue;
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

// Wayland names a format by its little-endian 32-bit value, so XBGR8888 lies in memory as R, G, B,
// X, which is Qt's RGBX8888. A format without an entry makes the capture fail.
std::optional<QImage::Format> imageFormat(uint32_t format)
{
    switch (format) {
    case WL_SHM_FORMAT_XRGB8888:
        return QImage::Format_RGB32;
    case WL_SHM_FORMAT_ARGB8888:
        return QImage::Format_ARGB32;
    case WL_SHM_FORMAT_XBGR8888:
        return QImage::Format_RGBX8888;
    case WL_SHM_FORMAT_ABGR8888:
        return QImage::Format_RGBA8888;
    default:
        return std::nullopt;
    }
}

} // namespace

std::unique_ptr<WaylandOutputCapturer> WaylandOutputCapturer::connect(const QString& display,
                                                                      QString* failure)
{
    // Every failure leaves through here. Returning drops the local Connection, whose destructor
    // releases whatever had been bound by then.
    auto fail = [failure](const QString& why) -> std::unique_ptr<WaylandOutputCapturer> {
        logInfo(outputCaptureLog(), u"wayland screen copy", {{"available", false}, {"reason", why}});
        if (failure)
            *failure = why;
        return nullptr;
    };
    auto connection = std::make_unique<Connection>();
    const QByteArray name = display.toLocal8Bit();
    connection->display = wl_display_connect(display.isEmpty() ? nullptr : name.constData());
    if (!connection->display)
        return fail(QStringLiteral("no Wayland compositor answers"));
    connection->registry = wl_display_get_registry(connection->display);
    wl_registry_add_listener(connection->registry, &outputRegistryListener, connection.get());
    // This round trip delivers the globals, and their binds are sent from within it. The outputs
    // answer those binds with their names, which is why a second round trip follows.
    if (wl_display_roundtrip(connection->display) < 0)
        return fail(QStringLiteral("the compositor closed the connection"));
    if (!connection->manager)
        return fail(QStringLiteral("the compositor offers no screen copy"));
    if (connection->outputs.empty() || !connection->shm)
        return fail(QStringLiteral("the compositor has no output"));
    // The outputs' names.
    if (wl_display_roundtrip(connection->display) < 0)
        return fail(QStringLiteral("the compositor closed the connection"));
    return std::unique_ptr<WaylandOutputCapturer>(new WaylandOutputCapturer(std::move(connection)));
}

WaylandOutputCapturer::WaylandOutputCapturer(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

WaylandOutputCapturer::~WaylandOutputCapturer() = default;

std::optional<QImage> WaylandOutputCapturer::capture(const QRect& region, const QString& outputName)
{
    Connection& c = *m_connection;
    // connect() refuses a compositor without outputs, so there is a first one.
    wl_output* output = c.outputs.front()->output;
    // An unnamed first output is taken to mean that the compositor names none, and the request
    // falls back to it. With outputs DP-1 and DP-2, asking for DP-2 picks the second and asking
    // for DP-3 gives nothing.
    if (!outputName.isEmpty() && !c.outputs.front()->name.isEmpty()) {
        const auto named = std::find_if(c.outputs.begin(), c.outputs.end(),
                                        [&](const auto& o) { return o->name == outputName; });
        if (named == c.outputs.end())
            return std::nullopt;
        output = (*named)->output;
    }
    // One deadline spans both waits: if the buffer description takes 1000 ms, 2000 ms remain for
    // the copy.
    const QDeadlineTimer deadline(captureTimeoutMilliseconds);
    Frame frame;
    zwlr_screencopy_frame_v1* copy =
        region.isEmpty() ? zwlr_screencopy_manager_v1_capture_output(c.manager, 0, output)
                         : zwlr_screencopy_manager_v1_capture_output_region(
                               c.manager, 0, output, region.x(), region.y(), region.width(), region.height());
    zwlr_screencopy_frame_v1_add_listener(copy, &frameListener, &frame);
    std::optional<QImage> image;
    // Every return from here on must go through this, because the proxy still points at the local
    // Frame. The flush sends the queued destroy requests now instead of with the next capture.
    auto finish = [&]() -> std::optional<QImage> {
        zwlr_screencopy_frame_v1_destroy(copy);
        wl_display_flush(c.display);
        if (!image)
            logInfo(outputCaptureLog(), u"wayland screen copy failed");
        return image;
    };
    if (!dispatchUntil(
            c.display, [&] { return frame.offered || frame.failed; }, deadline) ||
        frame.failed)
        return finish();
    const auto format = imageFormat(frame.format);
    const qsizetype bytes = qsizetype(frame.stride) * frame.height;
    // These values size the mapping, so they are checked before use. A 1920 by 1080 frame needs a
    // stride of at least 7680, giving 8294400 bytes; the 1 GiB limit also keeps the int32_t casts
    // below in range.
    if (!format || frame.width == 0 || frame.height == 0 || frame.stride < frame.width * 4 ||
        bytes > qsizetype(1) << 30)
        return finish();
    const int fd = memfd_create("vevozozu-screen-copy", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, bytes) != 0) {
        if (fd >= 0)
            ::close(fd);
        return finish();
    }
    // The mapping must be shared, or the compositor's writes to the file would not show up here.
    void* pixels = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        ::close(fd);
        return finish();
    }
    wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, int32_t(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, int32_t(frame.width), int32_t(frame.height),
                                                  int32_t(frame.stride), frame.format);
    zwlr_screencopy_frame_v1_copy(copy, buffer);
    if (dispatchUntil(
            c.display, [&] { return frame.ready || frame.failed; }, deadline) &&
        frame.ready) {
        // This image only wraps the mapping, which is unmapped below; both branches therefore
        // produce an image with pixels of its own.
        const QImage shown(static_cast<const uchar*>(pixels), int(frame.width), int(frame.height),
                           qsizetype(frame.stride), *format);
        image = frame.yInverted ? shown.mirrored(false, true) : shown.copy();
    }
    wl_buffer_destroy(buffer);
    wl_shm_pool_destroy(pool);
    ::munmap(pixels, size_t(bytes));
    ::close(fd);
    return finish();
}

} // namespace vz
