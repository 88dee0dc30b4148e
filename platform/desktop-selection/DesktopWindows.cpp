/*
 * Reads window facts from the X server and sends it synthetic keys, all over one connection.
 * activeWindow, window and keyboardFocusWindow each settle on a window id and leave reading its
 * process, class and title to describe. The two key-posting methods look up key codes in a freshly
 * read Keymap and send them through XTest. A failed connection leaves m_x null; describe and
 * hasXTest use it unchecked, so their callers must test it first.
 */
#include "platform/desktop-selection/DesktopWindows.h"

#include "platform/desktop-protocols/X11Keymap.h"

#include <QByteArray>
#include <QList>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace vz {

namespace {

constexpr std::uint32_t keysymC = 0x63;

// Owns one reply and frees it at the end of the scope. Pass it by reference, since two copies
// would free the same pointer, and use a new one per request, since property() overwrites the
// pointer without freeing it.
struct Reply {
    xcb_get_property_reply_t* reply = nullptr;
    ~Reply() { std::free(reply); }
    QByteArray bytes() const
    {
        // A null reply means the request failed, for instance because the window is gone; type
        // none means the window lacks the property. Both read as empty.
        if (!reply || reply->type == XCB_NONE)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    }
};

} // namespace

struct X11DesktopWindows::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;

    // Each call is a round trip. The zero argument lets the server create a name it does not know
    // yet, so XCB_ATOM_NONE comes back only when the request fails.
    xcb_atom_t atom(const char* name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    // The length counts 32-bit units: 1 reads a single id or number, and the default of 4096 reads
    // up to 16 KiB. A property stored under another type yields no bytes.
    void property(Reply& out, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                  std::uint32_t length = 4096) const
    {
        out.reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, length), nullptr);
    }
};

X11DesktopWindows::X11DesktopWindows(const QString& display, Session session)
{
    // An explicit session overrides the environment, which is consulted only for fromEnvironment.
    m_wayland = session == Session::wayland ||
                (session == Session::fromEnvironment &&
                 (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                  qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")));
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    // xcb_connect returns a connection object even on failure, and that object must be released
    // too.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_x = new Connection{connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root};
}

X11DesktopWindows::~X11DesktopWindows()
{
    if (m_x) {
        xcb_disconnect(m_x->connection);
        delete m_x;
    }
}

bool X11DesktopWindows::isConnected() const
{
    return m_x != nullptr;
}

std::optional<ActiveWindowFacts> X11DesktopWindows::activeWindow()
{
    if (!m_x)
        return std::nullopt;
    Reply active;
    m_x->property(active, m_x->root, m_x->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    const QByteArray activeBytes = active.bytes();
    // Fewer than four bytes cannot hold a window id; this covers a missing property, as when no
    // window manager publishes it.
    if (activeBytes.size() < 4)
        return std::nullopt;
    quint32 windowID = 0;
    std::memcpy(&windowID, activeBytes.constData(), 4);
    // Zero is how a window manager says that no window is active.
    if (windowID == 0)
        return std::nullopt;
    return describe(windowID);
}

std::optional<ActiveWindowFacts> X11DesktopWindows::window(quint32 windowID)
{
    if (!m_x || windowID == 0)
        return std::nullopt;
    // A window that is gone answers no property: without its class it names no program.
    ActiveWindowFacts facts = describe(windowID);
    if (facts.className.isEmpty() && facts.classInstance.isEmpty())
        return std::nullopt;
    return facts;
}

ActiveWindowFacts X11DesktopWindows::describe(quint32 windowID) const
{
    ActiveWindowFacts facts;
    facts.windowID = windowID;
    Reply pid;
    m_x->property(pid, facts.windowID, m_x->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    // The process id stays unset, rather than zero, for windows that do not publish one.
    if (const QByteArray bytes = pid.bytes(); bytes.size() >= 4) {
        quint32 value = 0;
        std::memcpy(&value, bytes.constData(), 4);
        facts.processID = value;
    }
    Reply wmClass;
    m_x->property(wmClass, facts.windowID, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // The property holds two strings, each ended by a zero byte: "editor\0Editor\0" splits into
    // "editor", "Editor" and an empty part. value() gives an empty string where a part is missing.
    const QList<QByteArray> parts = wmClass.bytes().split('\0');
    if (!parts.isEmpty())
        facts.classInstance = QString::fromLocal8Bit(parts.value(0));
    facts.className = QString::fromLocal8Bit(parts.value(1));

    Reply title;
    m_x->property(title, facts.windowID, m_x->atom("_NET_WM_NAME"), m_x->atom("UTF8_STRING"));
    QByteArray titleBytes = title.bytes();
    // The older WM_NAME is read as Latin-1, unlike the UTF-8 name above. With neither present the
    // title stays unset.
    if (titleBytes.isEmpty()) {
        Reply legacy;
        m_x->property(legacy, facts.windowID, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        titleBytes = legacy.bytes();
        if (!titleBytes.isEmpty())
            facts.title = QString::fromLatin1(titleBytes);
    } else {
        facts.title = QString::fromUtf8(titleBytes);
    }
    return facts;
}

bool X11DesktopWindows::hasXTest() const
{
    // A server without the extension gives no reply, so its presence alone is the answer.
    std::unique_ptr<xcb_test_get_version_reply_t, decltype(&std::free)> version(
        xcb_test_get_version_reply(m_x->connection, xcb_test_get_version(m_x->connection, 2, 1), nullptr),
        &std::free);
    return version != nullptr;
}

bool X11DesktopWindows::postCopyKeystroke(bool terminalWindow)
{
    // In a Wayland session an active X window is required, because XTest keys reach only
    // Xwayland's clients. All checks come before the first key is sent, so a refusal leaves no key
    // pressed.
    if (!m_x || (m_wayland && !activeWindow()) || !hasXTest())
        return false;
    // Read anew for each keystroke, so a layout changed since the last one is respected.
    const x11::Keymap keymap(m_x->connection);
    // Zero can stand for "not found" because X key codes start at 8.
    const auto first = [&](std::uint32_t keysym) -> xcb_keycode_t {
        const auto codes = keymap.keyCodes(keysym);
        return codes.empty() ? 0 : codes.front();
    };
    const xcb_keycode_t control = first(x11::keysymControlL);
    const xcb_keycode_t shift = first(x11::keysymShiftL);
    const xcb_keycode_t c = first(keysymC);
    // Shift is needed only for the terminal form, so its absence does not stop a plain Ctrl+C.
    if (!control || !c || (terminalWindow && !shift))
        return false;
    const auto send = [&](std::uint8_t type, xcb_keycode_t code) {
        xcb_test_fake_input(m_x->connection, type, code, XCB_CURRENT_TIME, m_x->root, 0, 0, 0);
    };
    // Modifiers go down before the letter and come up after it in reverse order, so the letter
    // arrives with them held and none stays down.
    send(XCB_KEY_PRESS, control);
    if (terminalWindow)
        send(XCB_KEY_PRESS, shift);
    send(XCB_KEY_PRESS, c);
    send(XCB_KEY_RELEASE, c);
    if (terminalWindow)
        send(XCB_KEY_RELEASE, shift);
    send(XCB_KEY_RELEASE, control);
    // The reply is thrown away: waiting for it flushes the queued events and returns only after
    // the server has handled them.
    std::free(xcb_get_input_focus_reply(m_x->connection, xcb_get_input_focus(m_x->connection), nullptr));
    // True means the connection held, not that the program copied anything.
    return !xcb_connection_has_error(m_x->connection);
}

std::optional<ActiveWindowFacts> X11DesktopWindows::keyboardFocusWindow()
{
    if (!m_x)
        return std::nullopt;
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(m_x->connection, xcb_get_input_focus(m_x->connection), nullptr),
        &std::free);
    // None and PointerRoot name no window: keys would go wherever the pointer happens to be.
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == m_x->root)
        return std::nullopt;
    // The focus may rest on a child of the program's window, or the window manager's frame may hold it:
    // the program's window is the nearest one that names its class.
    xcb_window_t window = focus->focus;
    // Climbs towards the root, at most 32 windows. If the focus is on a child without a class and
    // its parent has one, the second pass describes the parent.
    for (int depth = 0; depth < 32 && window != m_x->root; ++depth) {
        Reply wmClass;
        m_x->property(wmClass, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        if (!wmClass.bytes().isEmpty())
            return describe(window);
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_x->connection, xcb_query_tree(m_x->connection, window), nullptr),
            &std::free);
        // The window may vanish during the climb, and then no parent can be found.
        if (!tree)
            return std::nullopt;
        window = tree->parent;
    }
    return std::nullopt;
}

bool X11DesktopWindows::raiseAndFocusWindow(quint32 windowID)
{
    if (!m_x || windowID == 0)
        return false;
    Reply check;
    m_x->property(check, m_x->root, m_x->atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    // A window manager following the EWMH convention sets this property on the root, so its
    // presence shows that someone will handle the activation message.
    if (check.bytes().size() >= 4) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = windowID;
        event.type = m_x->atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // a pager: window managers do not refuse it as focus stealing
        event.data.data32[1] = XCB_CURRENT_TIME;
        // The message goes to the root with the substructure masks because the window manager
        // listens there; the target window is named inside the event.
        xcb_send_event(m_x->connection, 0, m_x->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_x->connection, windowID, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        // FOCUS_PARENT hands the focus to the parent should this window stop being viewable.
        xcb_set_input_focus(m_x->connection, XCB_INPUT_FOCUS_PARENT, windowID, XCB_CURRENT_TIME);
    }
    std::free(xcb_get_input_focus_reply(m_x->connection, xcb_get_input_focus(m_x->connection), nullptr));
    // A refused request does not count as a connection error, so true does not prove that the
    // window has the focus; keyboardFocusWindow tells.
    return !xcb_connection_has_error(m_x->connection);
}

bool X11DesktopWindows::postKeyPress(std::uint32_t keysym)
{
    if (!m_x || !hasXTest())
        return false;
    // Matches may come from the shifted level, but no modifier is sent, so pass a keysym that its
    // key produces unshifted.
    const auto codes = x11::Keymap(m_x->connection).keyCodes(keysym);
    if (codes.empty())
        return false;
    xcb_test_fake_input(m_x->connection, XCB_KEY_PRESS, codes.front(), XCB_CURRENT_TIME, m_x->root, 0, 0, 0);
    xcb_test_fake_input(m_x->connection, XCB_KEY_RELEASE, codes.front(), XCB_CURRENT_TIME, m_x->root, 0, 0,
                        0);
    // As after the copy keystroke, the round trip makes sure both events were handled before
    // returning.
    std::free(xcb_get_input_focus_reply(m_x->connection, xcb_get_input_focus(m_x->connection), nullptr));
    return !xcb_connection_has_error(m_x->connection);
}

} // namespace vz
