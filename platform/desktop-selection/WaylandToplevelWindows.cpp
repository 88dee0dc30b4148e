/*
 * Keeps a list of the compositor's windows current through Wayland event callbacks and sends
 * activation requests and key presses back on the same connection. connect() binds the globals,
 * uploads a keymap and waits for the first windows before it builds the object. Each window's
 * events gather in a pending record and reach callers only once a done event copies them to the
 * shown one. Queries start with catchUp(), whose round trip runs the callbacks, so the list may
 * gain or lose entries there. Connection owns every protocol object, and the event pump borrows
 * its display.
 */
#include "platform/desktop-selection/WaylandToplevelWindows.h"

#include "platform/desktop-selection/detail/WaylandEventPump.h"
#include "platform/log/Log.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace vz {

// Listeners hold this object's address as their user data, so it has to stay at one place on the
// heap. Moving the unique_ptr from connect() into the finished object keeps that address.
struct WaylandToplevelWindows::Connection {
    // Held by unique_ptr because its address is the user data of the handle's listener: when the
    // vector grows, the pointers move and the object stays.
    struct Toplevel {
        Connection* connection = nullptr;
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        WaylandToplevel shown;   // as of the last done event
        WaylandToplevel pending; // what came since
        bool announced = false;  // a done event has arrived
        quint64 activatedAt = 0; // the activation counter when it last became activated
    };

    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    std::vector<std::unique_ptr<Toplevel>> toplevels;
    quint32 nextID = 1;
    // Goes up when a window turns active, not with each event, so the activatedAt values order
    // windows by recency and 0 means never seen active.
    quint64 activations = 0;
    QElapsedTimer clock;

    // An entry whose first done event is still to come is skipped, as its shown record is still
    // blank. The pointer holds only until events are next processed, since handleClosed deletes
    // entries.
    Toplevel* find(quint32 id)
    {
        for (auto& t : toplevels)
            if (t->announced && t->shown.id == id)
                return t.get();
        return nullptr;
    }

    // Also runs on a half-built connection when connect() fails midway, hence the null checks.
    // Protocol objects go before the display, because destroying them still uses it.
    ~Connection()
    {
        for (auto& t : toplevels)
            zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
        if (keyboard)
            zwp_virtual_keyboard_v1_destroy(keyboard);
        if (keyboardManager)
            zwp_virtual_keyboard_manager_v1_destroy(keyboardManager);
        // The finished event that would end the manager never comes once we disconnect, so its proxy
        // goes now.
        if (manager) {
            zwlr_foreign_toplevel_manager_v1_stop(manager);
            zwlr_foreign_toplevel_manager_v1_destroy(manager);
        }
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display) {
            // The stop and destroy requests above only wait in the client's buffer; the flush
            // tries to send them before the connection closes.
            wl_display_flush(display);
            wl_display_disconnect(display);
        }
        if (keymap)
            xkb_keymap_unref(keymap);
        if (xkb)
            xkb_context_unref(xkb);
    }
};

namespace {

using Connection = WaylandToplevelWindows::Connection;
using Toplevel = Connection::Toplevel;

const QLoggingCategory& toplevelLog()
{
    return logCategory("book-reading");
}

Toplevel* toplevelOf(void* data)
{
    return static_cast<Toplevel*>(data);
}

void handleTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title)
{
    // Readers keep seeing the previous title until handleDone copies pending over.
    toplevelOf(data)->pending.title = QString::fromUtf8(title);
}

void handleAppID(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appID)
{
    toplevelOf(data)->pending.appID = QString::fromUtf8(appID);
}

void handleOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

// The array carries the full set of states each time, so the flag is computed afresh and a missing
// entry clears it. Its size is in bytes: 8 means two states.
void handleState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states)
{
    bool activated = false;
    const auto* values = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
        activated = activated || values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    toplevelOf(data)->pending.activated = activated;
}

// Publishes the gathered changes as one step. pending is not cleared, so a done event after a mere
// title change still carries the earlier app ID, state and id.
void handleDone(void* data, zwlr_foreign_toplevel_handle_v1*)
{
    Toplevel* t = toplevelOf(data);
    // Has to run before shown is overwritten, since it compares old with new. If A becomes active
    // (1), then B (2), a new title for B leaves it at 2, and returning to A gives A 3.
    if (t->pending.activated && (!t->announced || !t->shown.activated))
        t->activatedAt = ++t->connection->activations;
    t->shown = t->pending;
    t->announced = true;
}

void handleClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle)
{
    Toplevel* t = toplevelOf(data);
    auto& list = t->connection->toplevels;
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    // This deletes *t, possibly while remove_if is still shifting later entries down, so the
    // lambda only compares the address and nothing may use t afterwards. The list reference stays
    // good because it refers into the Connection.
    list.erase(std::remove_if(list.begin(), list.end(), [t](const auto& each) { return each.get() == t; }),
               list.end());
}

void handleParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

// The slots follow the order of the protocol's events; handleOutput serves both entering and
// leaving an output. Events of no interest still need an empty handler, because libwayland aborts
// when it has to call a null slot.
const zwlr_foreign_toplevel_handle_v1_listener handleListener{handleTitle,  handleAppID, handleOutput,
                                                              handleOutput, handleState, handleDone,
                                                              handleClosed, handleParent};

// The listener is attached within this callback, before the window's own events are dispatched;
// events for an object without a listener are dropped. The entry stays hidden from queries until
// its first done event.
void managerToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle)
{
    auto* connection = static_cast<Connection*>(data);
    auto t = std::make_unique<Toplevel>();
    t->connection = connection;
    t->handle = handle;
    t->pending.id = connection->nextID++;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, t.get());
    connection->toplevels.push_back(std::move(t));
}

void managerFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager)
{
    auto* connection = static_cast<Connection*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    // Keeps ~Connection from destroying the manager twice, and makes catchUp() and isConnected()
    // report false although the display may still be open.
    connection->manager = nullptr;
}

const zwlr_foreign_toplevel_manager_v1_listener managerListener{managerToplevel, managerFinished};

void toplevelRegistryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                            uint32_t version)
{
    auto* connection = static_cast<Connection*>(data);
    const QByteArray which(interface);
    // The first seat announced is the one used for activation and for the virtual keyboard; later
    // ones are ignored.
    if (which == wl_seat_interface.name && !connection->seat) {
        connection->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (which == zwlr_foreign_toplevel_manager_v1_interface.name && !connection->manager) {
        // Binding takes the lower of the two versions: a compositor offering 2 gets 2, one
        // offering 4 gets 3. handleListener has slots for the events up to version 3, so raising
        // the limit means checking for new events first.
        connection->manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u)));
        zwlr_foreign_toplevel_manager_v1_add_listener(connection->manager, &managerListener, connection);
    } else if (which == zwp_virtual_keyboard_manager_v1_interface.name && !connection->keyboardManager) {
        connection->keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

void toplevelRegistryRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener toplevelRegistryListener{toplevelRegistryGlobal, toplevelRegistryRemove};

// A US keyboard of our own: the compositor hands it to the window that receives our keys, so the key code
// we send means the same there whatever layout the user's keyboard has.
bool sendKeymap(Connection& connection)
{
    connection.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!connection.xkb)
        return false;
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    connection.keymap = xkb_keymap_new_from_names(connection.xkb, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!connection.keymap)
        return false;
    char* text = xkb_keymap_get_as_string(connection.keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return false;
    // The extra byte takes in the terminating NUL, so both the file and the size announced to the
    // compositor include it.
    const QByteArray bytes(text, qsizetype(std::strlen(text)) + 1);
    std::free(text);
    const int fd = memfd_create("vevozozu-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // Zero counts as failure too, as a loop without progress would never end. A short write
        // just continues from where it stopped.
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += n;
    }
    // The request carries a duplicate of the descriptor.
    zwp_virtual_keyboard_v1_keymap(connection.keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   uint32_t(bytes.size()));
    ::close(fd);
    // No modifier held and layout 0, which is the state evdevKeyCode() assumes when it looks up a
    // key.
    zwp_virtual_keyboard_v1_modifiers(connection.keyboard, 0, 0, 0, 0);
    return true;
}

// Searches upwards through layout 0, level 0 only, so a keysym that needs Shift, such as a capital
// letter, normally yields nothing. Return sits at XKB code 36 and comes back as 28. The test for 8
// keeps the unsigned subtraction from wrapping.
std::optional<uint32_t> evdevKeyCode(xkb_keymap* keymap, uint32_t keysym)
{
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap);
         ++code) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
        for (int i = 0; i < count; ++i)
            if (syms[i] == keysym && code >= 8)
                return code - 8; // XKB key codes are the kernel's plus 8
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<WaylandToplevelWindows> WaylandToplevelWindows::connect(const QString& display,
                                                                        QString* failure)
{
    // Returning from connect() after this also drops the local Connection, whose destructor takes
    // down whatever was set up so far.
    auto fail = [failure](const QString& why) -> std::unique_ptr<WaylandToplevelWindows> {
        logInfo(toplevelLog(), u"wayland toplevels", {{"available", false}, {"reason", why}});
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
    wl_registry_add_listener(connection->registry, &toplevelRegistryListener, connection.get());
    // The globals are announced during this round trip, so the manager, keyboard manager and seat
    // can be tested only after it.
    if (wl_display_roundtrip(connection->display) < 0)
        return fail(QStringLiteral("the compositor closed the connection"));
    if (!connection->manager)
        return fail(QStringLiteral("the compositor does not list its windows to other programs"));
    if (!connection->keyboardManager || !connection->seat)
        return fail(QStringLiteral("the compositor offers no virtual keyboard"));
    connection->keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        connection->keyboardManager, connection->seat);
    if (!sendKeymap(*connection))
        return fail(QStringLiteral("no keyboard map could be made"));
    // The windows that exist come with the manager, each finished by its done event.
    if (wl_display_roundtrip(connection->display) < 0 || wl_display_roundtrip(connection->display) < 0)
        return fail(QStringLiteral("the compositor refused the virtual keyboard"));
    connection->clock.start();
    logInfo(toplevelLog(), u"wayland toplevels", {{"available", true}});
    return std::unique_ptr<WaylandToplevelWindows>(new WaylandToplevelWindows(std::move(connection)));
}

// The pump takes the display from m_connection, the parameter being already moved from. This
// relies on m_connection being declared before m_events.
WaylandToplevelWindows::WaylandToplevelWindows(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection)), m_events(std::make_unique<WaylandEventPump>(m_connection->display))
{
}

WaylandToplevelWindows::~WaylandToplevelWindows()
{
    // The pump's notifier watches the display's descriptor, so it has to go before ~Connection
    // closes that.
    m_events.reset();
}

bool WaylandToplevelWindows::catchUp()
{
    // The manager is tested after the round trip, because that may be what delivers its finished
    // event.
    return m_events->roundTrip() && m_connection->manager != nullptr;
}

bool WaylandToplevelWindows::isConnected() const
{
    return m_events->isOpen() && m_connection->manager;
}

// An empty list can mean no windows or a lost connection; isConnected() tells the two apart.
QList<WaylandToplevel> WaylandToplevelWindows::toplevels()
{
    QList<WaylandToplevel> out;
    if (!catchUp())
        return out;
    for (const auto& t : m_connection->toplevels)
        if (t->announced)
            out.append(t->shown);
    return out;
}

std::optional<WaylandToplevel> WaylandToplevelWindows::toplevel(quint32 id)
{
    if (!catchUp())
        return std::nullopt;
    if (Toplevel* t = m_connection->find(id))
        return t->shown;
    return std::nullopt;
}

std::optional<WaylandToplevel> WaylandToplevelWindows::activatedToplevel()
{
    if (!catchUp())
        return std::nullopt;
    for (const auto& t : m_connection->toplevels)
        if (t->announced && t->shown.activated)
            return t->shown;
    return std::nullopt;
}

// With an editor activated at 1, a browser at 2 and our own window at 3, the browser is returned;
// once it closes, its entry is gone and the editor is next. Windows never seen active are left
// out.
std::optional<WaylandToplevel> WaylandToplevelWindows::lastActivatedOtherThan(const QString& ownAppID)
{
    if (!catchUp())
        return std::nullopt;
    const Toplevel* best = nullptr;
    for (const auto& t : m_connection->toplevels)
        if (t->announced && t->activatedAt > 0 && t->shown.appID != ownAppID &&
            (!best || t->activatedAt > best->activatedAt))
            best = t.get();
    return best ? std::optional(best->shown) : std::nullopt;
}

bool WaylandToplevelWindows::activate(quint32 id)
{
    // Catching up first removes windows closed meanwhile, so the handle found below still stands
    // for a listed window.
    if (!catchUp())
        return false;
    Toplevel* t = m_connection->find(id);
    if (!t)
        return false;
    zwlr_foreign_toplevel_handle_v1_activate(t->handle, m_connection->seat);
    // True means the request was sent, not that the compositor has moved the focus.
    return wl_display_flush(m_connection->display) >= 0;
}

// Needs the display but not the window list, so it tests isOpen() instead of calling catchUp().
// The key is looked up before anything is sent, so an unknown keysym types nothing.
bool WaylandToplevelWindows::postKeyPress(std::uint32_t keysym)
{
    if (!m_events->isOpen())
        return false;
    const std::optional<uint32_t> code = evdevKeyCode(m_connection->keymap, keysym);
    if (!code)
        return false;
    // Milliseconds since connect(), cut to 32 bits, which wrap after about 49 days.
    const auto time = uint32_t(m_connection->clock.elapsed());
    zwp_virtual_keyboard_v1_key(m_connection->keyboard, time, *code, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(m_connection->keyboard, time + 1, *code, WL_KEYBOARD_KEY_STATE_RELEASED);
    // Sends both events and waits until the compositor has processed them.
    return m_events->roundTrip();
}

} // namespace vz
