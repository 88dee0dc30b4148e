// Whether a compositing manager runs, on the test's own X server, which has none: a client of the test's
// plays the manager by owning _NET_WM_CM_S0, and ends in each of the ways a real one can.
#include "platform/windowing/DesktopCompositing.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace vz {
namespace {

// Another client on the display that owns the manager's selection through a window of its own.
class FakeCompositingManager {
public:
    FakeCompositingManager()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        m_selection = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
        // A round trip, not a flush: the server orders requests of different clients as it likes, and a
        // watcher asking at once must find the selection owned.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~FakeCompositingManager() { disconnect(); }

    bool isConnected() const { return m_connection && !xcb_connection_has_error(m_connection); }
    void disconnect()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    void destroyWindow()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    void releaseSelection()
    {
        xcb_set_selection_owner(m_connection, XCB_WINDOW_NONE, m_selection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};

struct DesktopCompositingTest : ::testing::Test {
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        // The answer of a Wayland session would hide the X server's.
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
    }
};

TEST_F(DesktopCompositingTest, AServerWithoutAManagerIsNotComposited)
{
    X11DesktopCompositing compositing;
    EXPECT_FALSE(compositing.isComposited());
    EXPECT_EQ(X11DesktopCompositing::selectionName(0), QByteArray("_NET_WM_CM_S0"));
}

TEST_F(DesktopCompositingTest, AManagerThatStartsAndEndsIsNoticedEachTime)
{
    const struct {
        const char* ending;
        void (FakeCompositingManager::*end)();
    } endings[] = {
        {"its connection closes", &FakeCompositingManager::disconnect},
        {"its window is destroyed", &FakeCompositingManager::destroyWindow},
        {"it gives the selection up", &FakeCompositingManager::releaseSelection},
    };
    X11DesktopCompositing compositing;
    QSignalSpy changes(&compositing, &DesktopCompositing::compositedChanged);
    for (const auto& e : endings) {
        SCOPED_TRACE(e.ending);
        changes.clear();
        FakeCompositingManager manager;
        ASSERT_TRUE(manager.isConnected());
        EXPECT_TRUE(QTest::qWaitFor([&] { return compositing.isComposited(); }, 3000));
        EXPECT_EQ(changes.size(), 1);
        (manager.*e.end)();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !compositing.isComposited(); }, 3000));
        EXPECT_EQ(changes.size(), 2);
    }
}

// A manager that came and went while nobody ran the event loop leaves its events queued; a watcher made
// after it must not replay them as changes of its own.
TEST_F(DesktopCompositingTest, AnEarlierManagersQueuedEventsChangeNothing)
{
    {
        X11DesktopCompositing earlierWatcher;
    }
    {
        FakeCompositingManager earlier;
        ASSERT_TRUE(earlier.isConnected());
        earlier.disconnect();
    }
    X11DesktopCompositing compositing;
    QSignalSpy changes(&compositing, &DesktopCompositing::compositedChanged);
    FakeCompositingManager manager;
    ASSERT_TRUE(manager.isConnected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return compositing.isComposited(); }, 3000));
    QTest::qWait(50); // any stale event still queued
    EXPECT_TRUE(compositing.isComposited());
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(DesktopCompositingTest, AManagerAlreadyRunningIsSeenAtOnce)
{
    FakeCompositingManager manager;
    ASSERT_TRUE(manager.isConnected());
    X11DesktopCompositing compositing;
    EXPECT_TRUE(compositing.isComposited());
}

TEST_F(DesktopCompositingTest, AWaylandSessionComposesEveryWindow)
{
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    X11DesktopCompositing compositing;
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(compositing.isComposited());
}

} // namespace
} // namespace vz
