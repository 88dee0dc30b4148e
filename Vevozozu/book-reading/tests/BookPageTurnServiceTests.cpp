// The page-turn service against a scripted desktop: which window has the keyboard focus, what raising a
// window does to it, and every key that was posted.
#include "Vevozozu/book-reading/BookPageTurnService.h"

#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Window = BookPageTurnService::FocusedWindow;

const Window book{10, 4242, QStringLiteral("org.example.Reader")};
// Same process and class as book, so the window id is the only thing that tells the two apart.
const Window bookPalette{12, 4242, QStringLiteral("org.example.Reader")};
const Window ourPlayer{20, 777, QStringLiteral("vevozozu")};
const Window otherProgram{30, 99, QStringLiteral("org.example.Editor")};
const BookPageTurnTarget target{4242, QStringLiteral("org.example.Reader"), {10}};

// Stores a task's result where the test can see it. out stays empty until the task finishes, which
// is how callers tell a pending task from a completed one, and it must outlive the task.
template <class T> Task<void> into(Task<T> task, std::optional<T>* out)
{
    out->emplace(co_await std::move(task));
}

// The operations built by service() capture this, so the Desktop must outlive the service.
// Assigning a new value to it keeps the address, and the operations then see the fresh state.
struct Desktop {
    bool access = true;
    bool granted = false;
    int requests = 0;
    std::optional<Window> focused;
    // What raising a window does: focuses it, after this many looks at the focus; never when negative.
    int focusAfterLooks = 0;
    int looks = 0;
    std::optional<quint32> raising;
    QList<quint32> raised;
    bool keyMade = true;
    QList<std::pair<std::uint32_t, quint32>> posted; // keysym, window that had the focus

    std::shared_ptr<BookPageTurnService> service()
    {
        // The operations are given by position, so their order matters: access check, access
        // request, focus look, raise, key post.
        return std::make_shared<BookPageTurnService>(BookPageTurnService::Operations{
            [this] { return access; },
            [this] {
                ++requests;
                return granted;
            },
            [this]() -> std::optional<Window> {
                // Looks are counted only while a raise is pending. With focusAfterLooks 3, the
                // counter reads 0, 1, 2 on the first three looks and the old focus is returned; on
                // the fourth it reads 3 and the raised window gets the focus.
                if (raising && focusAfterLooks >= 0 && looks++ >= focusAfterLooks) {
                    focused = *raising == book.windowID ? book : bookPalette;
                    raising.reset();
                }
                return focused;
            },
            [this](quint32 id) {
                raised << id;
                // Raising only marks the window; the focus moves during a later look, and the
                // count starts over for each raise.
                raising = id;
                looks = 0;
                return true;
            },
            [this](std::uint32_t keysym) {
                if (!keyMade)
                    return false;
                // The window focused at the moment of posting is kept with the key, 0 for none, so
                // a key sent too early shows up under another window's id.
                posted.append({keysym, focused ? focused->windowID : 0});
                return true;
            }});
    }
};

class BookPageTurnServiceTest : public ::testing::Test {
protected:
    ManualExecutor executor;
    Desktop desktop;

    template <class T> std::optional<T> run(Task<T> task, std::stop_source stop = {})
    {
        std::optional<T> out;
        auto handle = spawn(executor, into(std::move(task), &out), stop);
        // Each round without a result moves the clock by one poll interval, so a waiting service
        // can look again. After 100 rounds out is returned empty, which the callers' ASSERT_TRUE
        // catches.
        for (int i = 0; i < 100 && !out; ++i) {
            executor.runUntilIdle();
            if (!out)
                executor.advance(BookPageTurnService::focusPollSeconds);
        }
        return out;
    }
    std::optional<Status<BookPageTurnError>> turn(BookPageTurnKey key, BookPageTurnTarget t = target)
    {
        // The local keeps the service alive while its coroutine waits.
        auto service = desktop.service();
        return run(service->turnPage(key, t));
    }
};

TEST_F(BookPageTurnServiceTest, OnePressOfTheKeyReachesOnlyTheRaisedBookWindow)
{
    struct Case {
        const char* name;
        std::optional<Window> focusedBefore;
        int focusAfterLooks;
    };
    const Case cases[] = {
        {"the book already has the focus", book, 0},
        {"our own player has the focus", ourPlayer, 3},
        {"another program has the focus", otherProgram, 1},
        {"nothing has the focus", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = {};
        desktop.focused = c.focusedBefore;
        desktop.focusAfterLooks = c.focusAfterLooks;
        const auto down = turn(BookPageTurnKey::downArrow);
        ASSERT_TRUE(down && down->ok());
        // The book's window is raised once, even when it has the focus already.
        EXPECT_EQ(desktop.raised, QList<quint32>{10});
        const auto pageDown = turn(BookPageTurnKey::pageDown);
        ASSERT_TRUE(pageDown && pageDown->ok());
        EXPECT_EQ(desktop.posted, (QList<std::pair<std::uint32_t, quint32>>{{0xff54, 10}, {0xff56, 10}}));
    }
}

TEST_F(BookPageTurnServiceTest, NoKeyGoesWhereTheFocusIsNotTheBooksWindow)
{
    struct Case {
        const char* name;
        BookPageTurnTarget target;
        std::optional<Window> focused;
        int focusAfterLooks;
    };
    // The two cases with window id 10 fail on the process or the class alone, so a matching id is
    // not enough. In the last case both sides have process 0, and that equality does not count as
    // a match.
    const Case cases[] = {
        {"the raised window never gets the focus", target, otherProgram, -1},
        {"our player keeps the focus", target, ourPlayer, -1},
        {"another window of the book has it", target, bookPalette, -1},
        {"same class, other process", target, Window{10, 4243, book.windowClass}, -1},
        {"same process, other class", target, Window{10, 4242, QStringLiteral("other")}, -1},
        {"no process known", BookPageTurnTarget{0, std::nullopt, {}}, Window{5, 0, QString()}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = {};
        desktop.focused = c.focused;
        desktop.focusAfterLooks = c.focusAfterLooks;
        const auto result = turn(BookPageTurnKey::pageDown, c.target);
        ASSERT_TRUE(result);
        ASSERT_FALSE(result->ok());
        EXPECT_EQ(result->error(), BookPageTurnError::notFocused);
        EXPECT_TRUE(desktop.posted.isEmpty());
    }
}

TEST_F(BookPageTurnServiceTest, AccessMissingKeyNotMadeAndCancellation)
{
    desktop.focused = book;
    desktop.access = false;
    auto result = turn(BookPageTurnKey::pageDown);
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->error(), BookPageTurnError::unavailable);
    EXPECT_EQ(desktop.requests, 0); // turning never asks for access
    // The access check comes before the raise, so a refused turn leaves the desktop's focus alone.
    EXPECT_TRUE(desktop.raised.isEmpty());

    desktop.access = true;
    desktop.keyMade = false;
    result = turn(BookPageTurnKey::pageDown);
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->error(), BookPageTurnError::eventCreationFailed);

    // Cancelled while waiting for the focus: nothing is posted, even once the focus arrives.
    desktop = {};
    desktop.keyMade = true;
    desktop.focused = otherProgram;
    // Five looks keep the task waiting when cancel() comes; the 50 rounds after it are more than
    // the focus would need to arrive.
    desktop.focusAfterLooks = 5;
    auto service = desktop.service();
    std::optional<Status<BookPageTurnError>> out;
    auto handle = spawn(executor, into(service->turnPage(BookPageTurnKey::pageDown, target), &out));
    executor.runUntilIdle();
    handle.cancel();
    for (int i = 0; i < 50; ++i) {
        executor.runUntilIdle();
        executor.advance(BookPageTurnService::focusPollSeconds);
    }
    EXPECT_TRUE(desktop.posted.isEmpty());
    // The test accepts a cancelled task that ends without storing a result, so the error is
    // checked only if there is one.
    if (out)
        EXPECT_EQ(out->error(), BookPageTurnError::cancelled);
}

TEST_F(BookPageTurnServiceTest, RequestAsksOnlyWhenThePreflightSaysNo)
{
    auto service = desktop.service();
    EXPECT_EQ(run(service->requestPostEventAccess()), true);
    EXPECT_EQ(desktop.requests, 0);
    desktop.access = false;
    EXPECT_EQ(run(service->requestPostEventAccess()), false);
    desktop.granted = true;
    EXPECT_EQ(run(service->requestPostEventAccess()), true);
    // One request for each of the two calls without access: a refusal is not remembered.
    EXPECT_EQ(desktop.requests, 2);
}

} // namespace
} // namespace vz
