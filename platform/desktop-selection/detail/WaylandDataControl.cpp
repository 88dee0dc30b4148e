/*
 * Follows the compositor's clipboard and primary selection through events and fetches their text
 * on demand. A new offer is first introduced, then lists its formats, and last is named as one of
 * the two selections, which replaces and destroys the offer before it. text() catches up with
 * these events, picks a format and has the program holding the selection write into a pipe. State
 * owns the connection and every offer, while the event pump borrows the display.
 */
#include "platform/desktop-selection/detail/WaylandDataControl.h"

#include "platform/desktop-selection/detail/WaylandEventPump.h"
#include "platform/log/Log.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <unistd.h>

namespace vz {

// Its address is the user data of every listener here, so it lives on the heap and only the
// unique_ptr moves.
struct WaylandDataControl::State {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    // The version bound, not the one the compositor advertises; 0 until then.
    uint32_t managerVersion = 0;
    zwlr_data_control_device_v1* device = nullptr;
    // Offers the compositor introduced, with their formats; the two selections point into them.
    std::map<zwlr_data_control_offer_v1*, QStringList> offers;
    zwlr_data_control_offer_v1* clipboard = nullptr;
    zwlr_data_control_offer_v1* primary = nullptr;
    qint64 clipboardChanges = 0;
    qint64 primaryChanges = 0;

    // Erasing and destroying go together, so that ~State, which destroys what is left in the map,
    // does not meet an offer twice.
    void forget(zwlr_data_control_offer_v1* offer)
    {
        if (!offer)
            return;
        offers.erase(offer);
        zwlr_data_control_offer_v1_destroy(offer);
    }
    // Announcing the same offer again must not destroy it, hence the comparison. A null next means
    // the selection was cleared; that counts as a change too.
    void replace(zwlr_data_control_offer_v1*& current, zwlr_data_control_offer_v1* next, qint64& changes)
    {
        if (current != next)
            forget(current);
        current = next;
        ++changes;
    }

    ~State()
    {
        forget(clipboard);
        forget(primary);
        // With both selections forgotten, what remains are offers that were introduced but are not
        // a current selection.
        for (auto& [offer, types] : offers)
            zwlr_data_control_offer_v1_destroy(offer);
        if (device)
            zwlr_data_control_device_v1_destroy(device);
        if (manager)
            zwlr_data_control_manager_v1_destroy(manager);
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }
};

namespace {

using State = WaylandDataControl::State;

const QLoggingCategory& log()
{
    return logCategory("selection-capture");
}

void offerMimeType(void* data, zwlr_data_control_offer_v1* offer, const char* mimeType)
{
    auto* state = static_cast<State*>(data);
    state->offers[offer].append(QString::fromUtf8(mimeType));
}

const zwlr_data_control_offer_v1_listener offerListener{offerMimeType};

void deviceDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* state = static_cast<State*>(data);
    // The bare subscript inserts an empty format list, so the offer is owned from now on even if
    // no format ever follows.
    state->offers[offer];
    zwlr_data_control_offer_v1_add_listener(offer, &offerListener, state);
}

void deviceSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* state = static_cast<State*>(data);
    state->replace(state->clipboard, offer, state->clipboardChanges);
}

void devicePrimarySelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* state = static_cast<State*>(data);
    state->replace(state->primary, offer, state->primaryChanges);
}

void deviceFinished(void* data, zwlr_data_control_device_v1* device)
{
    auto* state = static_cast<State*>(data);
    zwlr_data_control_device_v1_destroy(device);
    // text() tests this before it asks for data, and ~State then skips the destroyed device.
    state->device = nullptr;
}

// Slots follow the order of the protocol's events; the primary selection comes last because
// version 2 added it.
const zwlr_data_control_device_v1_listener deviceListener{deviceDataOffer, deviceSelection, deviceFinished,
                                                          devicePrimarySelection};

void registryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* state = static_cast<State*>(data);
    const QByteArray which(interface);
    if (which == wl_seat_interface.name && !state->seat) {
        state->seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 2u)));
    } else if (which == zwlr_data_control_manager_v1_interface.name && !state->manager) {
        // A compositor offering 1 is bound at 1 and sends no primary selection, which
        // offersPrimarySelection() reads from this number.
        state->managerVersion = std::min(version, 2u);
        state->manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, state->managerVersion));
    }
}

void registryGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener{registryGlobal, registryGlobalRemove};

// Reads the pipe to its end, or until the deadline or the limit.
std::optional<QByteArray> readAll(int fd, const QDeadlineTimer& deadline)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        pollfd polled{fd, POLLIN, 0};
        // The remaining time is taken anew on each pass, so the limit covers the whole transfer:
        // after 400 of 1000 ms, poll waits at most 600. The lower bound of 0 matters because poll
        // takes a negative timeout as endless.
        const int ready = ::poll(&polled, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt; // no answer in time
        // The returned events need no inspection: once the writer has closed its end, poll reports
        // a hang-up and read gives 0, which ends the loop with success. A writer that sends
        // nothing thus yields empty bytes, not a failure.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        // Checked before appending, so exactly 16 MiB still passes, while one byte more discards
        // everything instead of returning a cut text.
        if (bytes.size() + got > WaylandDataControl::maximumTextBytes)
            return std::nullopt;
        bytes.append(buffer, got);
    }
}

} // namespace

const QStringList& waylandTextMimeTypes()
{
    static const QStringList types{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING"),
                                   QStringLiteral("text/plain"), QStringLiteral("STRING"),
                                   QStringLiteral("TEXT")};
    return types;
}

std::unique_ptr<WaylandDataControl> WaylandDataControl::connect(const QString& display)
{
    auto state = std::make_unique<State>();
    const QByteArray name = display.toLocal8Bit();
    state->display = wl_display_connect(display.isEmpty() ? nullptr : name.constData());
    if (!state->display)
        return nullptr;
    state->registry = wl_display_get_registry(state->display);
    wl_registry_add_listener(state->registry, &registryListener, state.get());
    // The registry callbacks run inside this round trip, so the manager and seat are tested after
    // it.
    if (wl_display_roundtrip(state->display) < 0 || !state->manager || !state->seat) {
        logInfo(log(), u"wayland data control", {{"available", false}});
        return nullptr;
    }
    // The listener goes on before the next round trip, which delivers the current selections. The
    // change counts may therefore be above 0 when connect() returns.
    state->device = zwlr_data_control_manager_v1_get_data_device(state->manager, state->seat);
    zwlr_data_control_device_v1_add_listener(state->device, &deviceListener, state.get());
    // The current selections come with the device.
    if (wl_display_roundtrip(state->display) < 0)
        return nullptr;
    logInfo(log(), u"wayland data control",
            {{"available", true}, {"version", qint64(state->managerVersion)}});
    return std::unique_ptr<WaylandDataControl>(new WaylandDataControl(std::move(state)));
}

// The pump reads the display from m_state, so m_state has to be declared, and thus initialized,
// first.
WaylandDataControl::WaylandDataControl(std::unique_ptr<State> state)
    : m_state(std::move(state)), m_events(std::make_unique<WaylandEventPump>(m_state->display))
{
}

WaylandDataControl::~WaylandDataControl()
{
    // Stops watching the display's descriptor before ~State closes it.
    m_events.reset();
}

bool WaylandDataControl::catchUp()
{
    return m_events->roundTrip();
}

bool WaylandDataControl::offersPrimarySelection() const
{
    return m_state->managerVersion >= 2;
}

qint64 WaylandDataControl::changeCount(Selection selection) const
{
    return selection == Selection::clipboard ? m_state->clipboardChanges : m_state->primaryChanges;
}

QStringList WaylandDataControl::mimeTypes(Selection selection)
{
    // Comes before the offer is picked, as the events it processes may destroy the offer that was
    // current until now.
    if (!catchUp())
        return {};
    zwlr_data_control_offer_v1* offer =
        selection == Selection::clipboard ? m_state->clipboard : m_state->primary;
    return offer ? m_state->offers[offer] : QStringList();
}

std::optional<QString> WaylandDataControl::text(Selection selection)
{
    if (!catchUp() || !m_state->device)
        return std::nullopt;
    zwlr_data_control_offer_v1* offer =
        selection == Selection::clipboard ? m_state->clipboard : m_state->primary;
    if (!offer)
        return std::nullopt;
    const QStringList& offered = m_state->offers[offer];
    QString format;
    // The outer loop runs over our own preference, so the program's order does not matter: an
    // offer of STRING and then UTF8_STRING gives UTF8_STRING.
    for (const QString& type : waylandTextMimeTypes())
        if (offered.contains(type)) {
            format = type;
            break;
        }
    if (format.isEmpty())
        return std::nullopt;

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    zwlr_data_control_offer_v1_receive(offer, format.toUtf8().constData(), fds[1]);
    // readAll() does not touch the Wayland connection, so an unsent request would leave it waiting
    // until the deadline. Our copy of the write end is closed next, since the pipe reports its end
    // only when no writer is left.
    wl_display_flush(m_state->display);
    ::close(fds[1]);
    // Blocks the calling thread until the data ends, a limit is reached or reading fails.
    const auto bytes = readAll(fds[0], QDeadlineTimer(transferTimeoutMilliseconds));
    ::close(fds[0]);
    if (!bytes) {
        logWarning(log(), u"wayland selection unreadable",
                   {{"selection", selection == Selection::clipboard ? "clipboard" : "primary"},
                    {"format", format},
                    {"reason", "no answer in time, or larger than the limit"}});
        return std::nullopt;
    }
    // STRING is Latin-1 by X11 convention: a lone byte 0xE9 is é there but invalid as UTF-8.
    if (format == QLatin1String("STRING"))
        return QString::fromLatin1(*bytes);
    return QString::fromUtf8(*bytes);
}

} // namespace vz
