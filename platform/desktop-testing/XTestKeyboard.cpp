#include "platform/desktop-testing/XTestKeyboard.h"

#include "platform/desktop-protocols/X11Keymap.h"

#include <QThread>
#include <chrono>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace vz::testing {

XTestKeyboard::XTestKeyboard(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    m_connection = xcb_connect(name.constData(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XTestKeyboard::~XTestKeyboard()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XTestKeyboard::isConnected() const
{
    return m_connection != nullptr;
}

std::uint8_t XTestKeyboard::keyCodeFor(std::uint32_t keysym) const
{
    const auto codes = x11::Keymap(m_connection).keyCodes(keysym);
    return codes.empty() ? 0 : codes.front();
}

void XTestKeyboard::send(std::uint8_t type, std::uint8_t keyCode)
{
    xcb_test_fake_input(m_connection, type, keyCode, XCB_CURRENT_TIME, m_root, 0, 0, 0);
}

void XTestKeyboard::sync()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

std::int64_t XTestKeyboard::tap(std::uint8_t keyCode, const std::vector<std::uint32_t>& modifierKeysyms)
{
    if (!m_connection)
        return 0;
    // A release and a press within one millisecond is how the server repeats a held key; a person
    // never presses that fast, so neither do we.
    QThread::msleep(2);
    std::vector<std::uint8_t> held;
    for (std::uint32_t keysym : modifierKeysyms) {
        if (const std::uint8_t code = keyCodeFor(keysym)) {
            send(XCB_KEY_PRESS, code);
            held.push_back(code);
        }
    }
    xcb_flush(m_connection);
    const auto sentAt = std::chrono::steady_clock::now().time_since_epoch();
    send(XCB_KEY_PRESS, keyCode);
    xcb_flush(m_connection);
    send(XCB_KEY_RELEASE, keyCode);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        send(XCB_KEY_RELEASE, *it);
    sync();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sentAt).count();
}

void XTestKeyboard::toggle(std::uint32_t lockKeysym)
{
    tap(keyCodeFor(lockKeysym));
}

void XTestKeyboard::click(int x, int y)
{
    if (!m_connection)
        return;
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, std::int16_t(x),
                        std::int16_t(y), 0);
    sync();
    QThread::msleep(20); // the pointer's arrival is an event of its own for the window under it
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    xcb_flush(m_connection);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    sync();
}

void XTestKeyboard::moveTo(int x, int y)
{
    if (!m_connection)
        return;
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, std::int16_t(x),
                        std::int16_t(y), 0);
    sync();
}

void XTestKeyboard::press()
{
    if (!m_connection)
        return;
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    sync();
}

void XTestKeyboard::release()
{
    if (!m_connection)
        return;
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    sync();
}

} // namespace vz::testing
