#include "platform/hotkeys/X11HotKeyRegistrar.h"

#include "platform/desktop-protocols/X11Keymap.h"
#include "platform/hotkeys/detail/HotKeyLog.h"
#include "platform/log/Log.h"

#include <QList>
#include <QSocketNotifier>

#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>

namespace vz {

namespace {

struct Grab {
    HotKeyIdentifier identifier;
    xcb_keycode_t keyCode = 0;
    std::uint16_t modifiers = 0; // X11 modifier mask without Lock and Num Lock
};

} // namespace

struct X11HotKeyRegistrar::State {
    QString displayName;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    std::optional<x11::Keymap> keymap;
    QSocketNotifier* notifier = nullptr;
    std::optional<HotKeyError> activationError;
    QList<Grab> grabs;
    // A held key repeats as release and press with one time stamp; those presses are not new presses.
    xcb_keycode_t heldKeyCode = 0;
    xcb_timestamp_t lastReleaseTime = 0;
    xcb_keycode_t lastReleaseKeyCode = 0;

    std::uint16_t maskOf(HotKeyModifiers modifiers) const
    {
        std::uint16_t mask = 0;
        if (modifiers.testFlag(HotKeyModifier::shift))
            mask |= XCB_MOD_MASK_SHIFT;
        if (modifiers.testFlag(HotKeyModifier::control))
            mask |= XCB_MOD_MASK_CONTROL;
        if (modifiers.testFlag(HotKeyModifier::alt))
            mask |= keymap->altMask();
        if (modifiers.testFlag(HotKeyModifier::super))
            mask |= keymap->superMask();
        return mask;
    }
    std::uint16_t relevantMask() const
    {
        return XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | keymap->altMask() | keymap->superMask();
    }
    std::array<std::uint16_t, 4> lockVariants() const
    {
        const std::uint16_t num = keymap->numLockMask();
        return {0, XCB_MOD_MASK_LOCK, num, std::uint16_t(XCB_MOD_MASK_LOCK | num)};
    }
    bool isGrabbedByOther(const Grab& grab) const
    {
        for (const Grab& other : grabs) {
            if (!(other.identifier == grab.identifier) && other.keyCode == grab.keyCode &&
                other.modifiers == grab.modifiers)
                return true;
        }
        return false;
    }
    void ungrab(xcb_keycode_t keyCode, std::uint16_t modifiers)
    {
        for (std::uint16_t variant : lockVariants())
            xcb_ungrab_key(connection, keyCode, root, std::uint16_t(modifiers | variant));
        xcb_flush(connection);
    }
};

X11HotKeyRegistrar::X11HotKeyRegistrar(QString displayName, QObject* parent)
    : GlobalHotKeyRegistrar(parent), d(std::make_unique<State>())
{
    d->displayName = std::move(displayName);
}

X11HotKeyRegistrar::~X11HotKeyRegistrar()
{
    if (d->connection) {
        for (const Grab& grab : std::as_const(d->grabs))
            d->ungrab(grab.keyCode, grab.modifiers);
        delete d->notifier;
        xcb_disconnect(d->connection);
    }
}

Status<HotKeyError> X11HotKeyRegistrar::activate()
{
    if (d->connection)
        return Unit{};
    const QByteArray name = d->displayName.toLocal8Bit();
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (const int error = xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return fail(HotKeyError{HotKeyError::Kind::unavailable, error,
                                QStringLiteral("the X11 display could not be opened")});
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return fail(
            HotKeyError{HotKeyError::Kind::unavailable, 0, QStringLiteral("the display has no screen")});
    }
    d->connection = connection;
    d->root = screens.data->root;
    d->keymap.emplace(connection);
    d->notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] { drainEvents(); });
    logDebug(detail::hotKeyLog(), u"hot keys on X11",
             {{"numLockMask", int(d->keymap->numLockMask())}, {"superMask", int(d->keymap->superMask())}});
    return Unit{};
}

Status<HotKeyError> X11HotKeyRegistrar::registerHotKey(const HotKeyBinding& binding)
{
    if (auto activated = activate(); !activated)
        return activated;
    unregisterHotKey(binding.identifier);
    // X11 key codes run from 8 to 255.
    if (binding.combination.x11KeyCode < 8 || binding.combination.x11KeyCode > 255)
        return fail(HotKeyError{HotKeyError::Kind::refused, XCB_VALUE,
                                QStringLiteral("the key has no X11 key code")});

    Grab grab{binding.identifier, xcb_keycode_t(binding.combination.x11KeyCode),
              d->maskOf(binding.combination.modifiers)};
    QList<xcb_void_cookie_t> cookies;
    for (std::uint16_t variant : d->lockVariants())
        cookies.append(xcb_grab_key_checked(d->connection, 1, d->root,
                                            std::uint16_t(grab.modifiers | variant), grab.keyCode,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    int refusal = 0;
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(d->connection, cookie)) {
            if (!refusal)
                refusal = error->error_code;
            std::free(error);
        }
    }
    // Replies were read from the socket; events that came with them wait in xcb's queue.
    QMetaObject::invokeMethod(
        this, [this] { drainEvents(); }, Qt::QueuedConnection);
    if (refusal) {
        if (!d->isGrabbedByOther(grab))
            d->ungrab(grab.keyCode, grab.modifiers);
        logWarning(detail::hotKeyLog(), u"hot key refused",
                   {{"keyCode", int(grab.keyCode)}, {"status", refusal}});
        return fail(HotKeyError{HotKeyError::Kind::refused, refusal,
                                QStringLiteral("another client holds the key combination")});
    }
    d->grabs.append(grab);
    return Unit{};
}

void X11HotKeyRegistrar::unregisterHotKey(HotKeyIdentifier identifier)
{
    for (qsizetype i = 0; i < d->grabs.size(); ++i) {
        if (!(d->grabs[i].identifier == identifier))
            continue;
        const Grab grab = d->grabs.takeAt(i);
        if (d->connection && !d->isGrabbedByOther(grab))
            d->ungrab(grab.keyCode, grab.modifiers);
        return;
    }
}

void X11HotKeyRegistrar::drainEvents()
{
    if (!d->connection)
        return;
    QList<HotKeyIdentifier> pressedNow;
    while (xcb_generic_event_t* event = xcb_poll_for_event(d->connection)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            const bool repeat = press->detail == d->heldKeyCode ||
                                (press->detail == d->lastReleaseKeyCode && press->time == d->lastReleaseTime);
            d->heldKeyCode = press->detail;
            const std::uint16_t modifiers = press->state & d->relevantMask();
            for (const Grab& grab : std::as_const(d->grabs)) {
                if (!repeat && grab.keyCode == press->detail && grab.modifiers == modifiers)
                    pressedNow.append(grab.identifier);
            }
        } else if (type == XCB_KEY_RELEASE) {
            const auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
            d->lastReleaseKeyCode = release->detail;
            d->lastReleaseTime = release->time;
            if (release->detail == d->heldKeyCode)
                d->heldKeyCode = 0;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(d->connection)) {
        logWarning(detail::hotKeyLog(), u"X11 connection lost");
        d->notifier->setEnabled(false);
    }
    for (const HotKeyIdentifier& identifier : pressedNow)
        emit pressed(identifier);
}

} // namespace vz
