// The one picker presenter: each presentation's close reaches its caller once, by one path, and a later
// presentation replaces an earlier one without calling it back.

#include "Vevozozu/voice-picker/UnifiedVoicePickerPresenter.h"
#include "Vevozozu/voice-picker/tests/PickerFixture.h"

namespace vz::test {
namespace {

using Reason = UnifiedVoicePickerDismissalReason;

// Records what the presenter asks of its window and lets a test close the window by itself.
struct FakeWindowing : UnifiedVoicePickerWindowing {
    // What one call of show() handed over. The first callback is the picker closing itself, the
    // second the window reporting that it was closed from outside.
    struct Shown {
        QRectF anchor;
        std::function<void()> closeAction;
        std::function<void()> closedOnItsOwn;
    };
    bool show(AppState&, const QRectF& anchor, std::function<void()> closeAction,
              std::function<void()> closedOnItsOwn) override
    {
        shown.push_back({anchor, std::move(closeAction), std::move(closedOnItsOwn)});
        return true;
    }
    // Only counts. It does not run closedOnItsOwn, so a test that wants the window's own report
    // has to call that itself.
    void close() override { ++closes; }
    // Records stay after a close, which lets a test run the callbacks of a window that has long
    // been replaced.
    std::vector<Shown> shown;
    int closes = 0;
};

// Puts the recording window under a real presenter and collects two traces: the reasons given to
// callers, and each change of the browser's presented flag in order.
class PresenterTest : public PickerTest {
public:
    PresenterTest()
    {
        auto owned = std::make_unique<FakeWindowing>();
        // The plain pointer is taken before the move, as the presenter owns the window afterwards.
        // It is valid for as long as the presenter keeps that window.
        window = owned.get();
        presenter.useWindowing(std::move(owned));
        QObject::connect(&browser(), &VoicePreviewBrowserState::isPresentedChanged, &browser(),
                         [this] { presented.push_back(browser().isPresented()); });
    }
    std::function<void(Reason)> recorder(const char* name)
    {
        // The name is stored with the reason, so a test sees which presentation was called back
        // and not just that one was. Only the pointer is captured, so names have to be literals or
        // live as long.
        return [this, name](Reason reason) { reasons.push_back({name, reason}); };
    }

    UnifiedVoicePickerPresenter presenter;
    FakeWindowing* window = nullptr;
    std::vector<std::pair<std::string, Reason>> reasons;
    std::vector<bool> presented;
};

TEST_F(PresenterTest, ALaterPresentReplacesTheShownPickerWithoutCallingItBack)
{
    // Set to another engine first; otherwise the check after present() would pass without anything
    // having been prepared.
    browser().setBrowsedBackendID(QStringLiteral("elsewhere"));
    presenter.present(state(), QRectF(10, 20, 30, 30), recorder("toolbar"));
    EXPECT_TRUE(presenter.isPresented());
    EXPECT_EQ(browser().browsedBackendID(), kokoroID); // prepared for the selected engine
    EXPECT_EQ(browser().previewAvailabilityByBackendID().value(kokoroID),
              UnifiedVoicePickerPreviewAvailability::available);
    presenter.present(state(), QRectF(500, 0, 20, 20), recorder("menu bar"));
    EXPECT_TRUE(reasons.empty());
    // The one close belongs to the first window; the second is still open.
    EXPECT_EQ(window->closes, 1);
    ASSERT_EQ(window->shown.size(), 2u);
    EXPECT_EQ(window->shown[1].anchor, QRectF(500, 0, 20, 20));
    // Told it closed, then that it opened again.
    EXPECT_EQ(presented, (std::vector<bool>{true, false, true}));

    // The first window closing late is not this presentation's close.
    window->shown[0].closedOnItsOwn();
    // Both callbacks of the replaced window are tried, since either may arrive late.
    window->shown[0].closeAction();
    EXPECT_TRUE(reasons.empty());
    EXPECT_TRUE(presenter.isPresented());

    window->shown[1].closeAction();
    ASSERT_EQ(reasons.size(), 1u);
    // The name proves that the close went to the second caller; the first is never told.
    EXPECT_EQ(reasons[0], (std::pair<std::string, Reason>{"menu bar", Reason::pickerClosed}));
    EXPECT_FALSE(browser().isPresented());
    window->shown[1].closedOnItsOwn(); // no popoverDidClose after the picker's own close
    // The presentation has already ended, so even a dismissal that asks for notice adds no second
    // reason.
    presenter.dismiss(true);
    EXPECT_EQ(reasons.size(), 1u);
}

TEST_F(PresenterTest, EachClosingPathReportsOnce)
{
    struct Case {
        const char* name;
        std::function<void(PresenterTest&)> close;
        // The reasons expected in order; empty for the silent dismissal, which still has to close
        // the picker.
        std::vector<Reason> reasons;
    };
    const Case cases[] = {
        {"click outside",
         [](PresenterTest& t) { t.window->shown.back().closedOnItsOwn(); },
         {Reason::clickedOutside}},
        {"close action",
         [](PresenterTest& t) { t.window->shown.back().closeAction(); },
         {Reason::pickerClosed}},
        {"dismiss with notify", [](PresenterTest& t) { t.presenter.dismiss(true); }, {Reason::pickerClosed}},
        {"dismiss silently", [](PresenterTest& t) { t.presenter.dismiss(false); }, {}},
    };
    // The same presenter goes through all the cases, so each one also shows that the close before
    // it left the presenter ready for a new presentation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The trace is shared by the cases, so the reason of the previous one has to go first.
        reasons.clear();
        presenter.present(state(), {}, recorder(c.name));
        c.close(*this);
        // Whatever follows does nothing more.
        window->shown.back().closedOnItsOwn();
        // Asks for notice even after the silent case: a presentation still remembered there would
        // now report a reason.
        presenter.dismiss(true);
        std::vector<Reason> got;
        for (const auto& r : reasons)
            got.push_back(r.second);
        EXPECT_EQ(got, c.reasons);
        EXPECT_FALSE(presenter.isPresented());
        EXPECT_FALSE(browser().isPresented());
    }
}

// With nothing shown, neither the window may be told to close nor the browser's flag change,
// whether or not notice is asked for.
TEST_F(PresenterTest, WithNothingShownDismissDoesNothing)
{
    presenter.dismiss(true);
    presenter.dismiss(false);
    EXPECT_EQ(window->closes, 0);
    EXPECT_TRUE(presented.empty());
}

TEST_F(PresenterTest, AGoneStateStillClosesAndCallsBack)
{
    presenter.present(state(), {}, recorder("toolbar"));
    // From here on the presenter must not reach into the state it was given, yet its caller still
    // has to hear of the close.
    rebuild(); // the state goes away with the picker shown
    window->shown.back().closedOnItsOwn();
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].second, Reason::clickedOutside);
    EXPECT_FALSE(presenter.isPresented());
}

// Has no fixture, because the presenter has to be destroyed in the middle of the test while the
// close action lives on.
TEST(PresenterLifetime, ACloseActionAfterThePresenterWentDoesNothing)
{
    std::function<void()> closeAction;
    struct Keeping : UnifiedVoicePickerWindowing {
        // Points to a variable of the test, since the window itself is given to the presenter and
        // cannot be relied on after the inner block.
        std::function<void()>* kept;
        bool show(AppState&, const QRectF&, std::function<void()> close, std::function<void()>) override
        {
            *kept = std::move(close);
            return true;
        }
        void close() override {}
    };
    // Declared before the state that uses it, so it is destroyed after it.
    ManualExecutor executor;
    AppState state(AppStateEnvironment::inMemory(executor));
    bool called = false;
    {
        UnifiedVoicePickerPresenter presenter;
        auto windowing = std::make_unique<Keeping>();
        windowing->kept = &closeAction;
        presenter.useWindowing(std::move(windowing));
        presenter.present(state, {}, [&](UnifiedVoicePickerDismissalReason) { called = true; });
    }
    // Shows that present() did reach the window. Calling an empty std::function would throw and
    // hide what is tested here.
    ASSERT_TRUE(closeAction);
    closeAction();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace vz::test
