/*
 * Checks which popover rows are listed and enabled, how keys move among them, and how far one
 * scrub step goes. Most tests start from the conditions of playing(), where all rows are enabled,
 * change a field or two and build the item list again with menuBarPopoverNavigationItems. The
 * Navigation tests hand that list to a navigation object and send it keys through key(), then
 * compare the returned outcome and the selected action. The outcome only describes an effect such
 * as dispatch or scrub, so no action runs here. The last two tests cover scrub targets and
 * shortcut labels and need no item list.
 */
#include "Vevozozu/menu-bar/detail/MenuBarPopoverKeys.h"
#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vz {
namespace {

using A = MenuBarPopoverAction;
using Effect = MenuBarPopoverKeyOutcome::Effect;

// The baseline in which no row is disabled. Tests copy it and switch off single fields, so a new
// condition that disables a row must get its enabling value here, or EnabledRules would never look
// at that row.
MenuBarPopoverConditions playing()
{
    MenuBarPopoverConditions c;
    c.hasLiveReadSession = true;
    c.hasActiveReadWork = true;
    c.canStepSentenceBackward = true;
    c.canStepSentenceForward = true;
    // Zero and infinity both disable the scrub row, so the baseline needs an ordinary finite
    // length.
    c.displayedItemDurationSeconds = 60;
    c.canStepPlaylistItemBackward = true;
    c.canStepPlaylistItemForward = true;
    return c;
}

// Keeps the order of the item list and drops the disabled rows, so a missing action means either
// disabled or not listed at all.
std::vector<A> enabledActions(const MenuBarPopoverConditions& c)
{
    std::vector<A> out;
    for (const auto& item : menuBarPopoverNavigationItems(c))
        if (item.isEnabled)
            out.push_back(item.action);
    return out;
}

bool contains(const std::vector<A>& actions, A action)
{
    return std::ranges::find(actions, action) != actions.end();
}

TEST(PopoverCommands, ItemsFollowScreenOrderAndLeaveOutOpenKeyboardShortcuts)
{
    // The whole order is compared, so adding, removing or moving a row fails here until the
    // expected list is changed too.
    const auto items = menuBarPopoverNavigationItems(playing());
    std::vector<A> order;
    for (const auto& item : items)
        order.push_back(item.action);
    const std::vector<A> expected{A::pausePlayback,
                                  A::stopPlayback,
                                  A::previousSentence,
                                  A::scrubPlayback,
                                  A::nextSentence,
                                  A::previousPlaylistItem,
                                  A::playlistPosition,
                                  A::nextPlaylistItem,
                                  A::toggleMiniStripInformation,
                                  A::readSelection,
                                  A::ocrCapture,
                                  A::bookReading,
                                  A::readURL,
                                  A::readClipboard,
                                  A::showMiniStrip,
                                  A::showIconPill,
                                  A::openWorkspace,
                                  A::playlist,
                                  A::playbackStatistics,
                                  A::experiments,
                                  A::chooseVoiceConfiguration,
                                  A::openSettings,
                                  A::quitApplication};
    EXPECT_EQ(order, expected);
    // Equal sizes mean that none of the 23 rows is disabled under playing(). EnabledRules builds
    // on this when it takes its full set of actions from the same conditions.
    EXPECT_EQ(enabledActions(playing()).size(), expected.size());
}

// Each condition disables exactly the rows that depend on it.
TEST(PopoverCommands, EnabledRules)
{
    // One change to the baseline and the complete set of rows it must disable. A row left out of
    // the set is expected to stay enabled.
    struct Case {
        const char* name;
        std::function<void(MenuBarPopoverConditions&)> change;
        std::vector<A> disabled;
    };
    const std::vector<Case> cases{
        {"installing backend",
         [](auto& c) { c.isInstallingBackend = true; },
         {A::readSelection, A::ocrCapture, A::readURL, A::readClipboard}},
        {"pocket without voices",
         [](auto& c) { c.isPocketSelectedWithoutVoices = true; },
         {A::readSelection, A::ocrCapture, A::readURL, A::readClipboard}},
        {"performing OCR", [](auto& c) { c.isPerformingOCR = true; }, {A::ocrCapture}},
        {"busy for book reading", [](auto& c) { c.isBusyForBookReading = true; }, {A::bookReading}},
        {"stop pending", [](auto& c) { c.isExplicitPlaybackStopPending = true; }, {A::pausePlayback}},
        {"nothing to play", [](auto& c) { c.hasLiveReadSession = false; }, {A::pausePlayback}},
        {"no read work", [](auto& c) { c.hasActiveReadWork = false; }, {A::stopPlayback}},
        {"no sentence back", [](auto& c) { c.canStepSentenceBackward = false; }, {A::previousSentence}},
        {"no sentence on", [](auto& c) { c.canStepSentenceForward = false; }, {A::nextSentence}},
        {"zero duration", [](auto& c) { c.displayedItemDurationSeconds = 0; }, {A::scrubPlayback}},
        {"infinite duration",
         [](auto& c) { c.displayedItemDurationSeconds = std::numeric_limits<double>::infinity(); },
         {A::scrubPlayback}},
        {"first item", [](auto& c) { c.canStepPlaylistItemBackward = false; }, {A::previousPlaylistItem}},
        {"last item", [](auto& c) { c.canStepPlaylistItemForward = false; }, {A::nextPlaylistItem}},
    };
    // Every action of the baseline is checked in each case, not just the disabled ones. While a
    // backend installs, 4 of the 23 must be gone and the other 19 must still be there.
    const auto all = enabledActions(playing());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh copy for each case, so that changes do not add up from one case to the next.
        MenuBarPopoverConditions c = playing();
        testCase.change(c);
        const auto enabled = enabledActions(c);
        for (A action : all)
            EXPECT_EQ(contains(enabled, action), !contains(testCase.disabled, action))
                << rawValue(action).toStdString();
    }
    // The pause row has a second way to be enabled. The "nothing to play" case shows it disabled
    // without a live session; with the same field off, an idle request that can be played brings
    // it back.
    MenuBarPopoverConditions idle = playing();
    idle.hasLiveReadSession = false;
    idle.canPlayIdleHugeReadingRequest = true;
    EXPECT_TRUE(contains(enabledActions(idle), A::pausePlayback));
}

TEST(PopoverCommands, RoutesOfTheActions)
{
    // One or two examples for each route. The scrub row has none, because its arrow keys give a
    // scrub effect instead, and openKeyboardShortcuts has a route although it is not among the
    // navigation items.
    EXPECT_EQ(menuBarPopoverActionRoute(A::pausePlayback), MenuBarPopoverActionRoute::atOnce);
    EXPECT_EQ(menuBarPopoverActionRoute(A::toggleMiniStripInformation), MenuBarPopoverActionRoute::atOnce);
    EXPECT_EQ(menuBarPopoverActionRoute(A::readURL), MenuBarPopoverActionRoute::insidePopover);
    EXPECT_EQ(menuBarPopoverActionRoute(A::readClipboard), MenuBarPopoverActionRoute::afterClose);
    EXPECT_EQ(menuBarPopoverActionRoute(A::openKeyboardShortcuts), MenuBarPopoverActionRoute::afterClose);
    EXPECT_EQ(menuBarPopoverActionRoute(A::scrubPlayback), MenuBarPopoverActionRoute::none);
}

// GoogleTest builds a new fixture for each test, so every test starts with its own navigation
// object and without items until it calls setItems.
class Navigation : public ::testing::Test {
protected:
    // Sends one key with the third argument of the handler set to true; the last test of the
    // fixture calls the handler itself to pass false. The result may be ignored where only the
    // selection matters.
    MenuBarPopoverKeyOutcome key(int k, Qt::KeyboardModifiers m = Qt::NoModifier,
                                 MenuBarPopoverPanels panels = {})
    {
        return handleMenuBarPopoverKey(k, m, true, panels, navigation);
    }
    MenuBarPopoverKeyboardNavigation navigation;
};

TEST_F(Navigation, EmptyOrAllDisabledListsClearTheSelectionAndReturnDoesNothing)
{
    navigation.setSelectedAction(A::quitApplication); // stale, as before the content first appeared
    // An outcome of {true} has no effect to carry out but still differs from the default outcome,
    // which is what keys that pass on give.
    EXPECT_EQ(key(Qt::Key_Down), MenuBarPopoverKeyOutcome{true});
    EXPECT_FALSE(navigation.selectedAction());
    EXPECT_EQ(key(Qt::Key_Return), MenuBarPopoverKeyOutcome{true});

    // A list with rows but none enabled must behave like the empty one: Up finds nothing to select
    // and is still answered with {true}.
    navigation.setItems({{A::readSelection, false}, {A::quitApplication, false}});
    EXPECT_EQ(key(Qt::Key_Up), MenuBarPopoverKeyOutcome{true});
    EXPECT_FALSE(navigation.selectedAction());
}

TEST_F(Navigation, MovesOverEnabledItemsWithoutWrapping)
{
    navigation.setItems(menuBarPopoverNavigationItems(playing()));
    // With no selection, Down starts at the first enabled row. Up from there stays put rather than
    // jumping to the last row.
    key(Qt::Key_Down);
    EXPECT_EQ(navigation.selectedAction(), A::pausePlayback);
    key(Qt::Key_Up);
    EXPECT_EQ(navigation.selectedAction(), A::pausePlayback);

    // Without a selection Up starts from the other end, at the last row, and Down then stays
    // there.
    navigation.setSelectedAction(std::nullopt);
    key(Qt::Key_Up);
    EXPECT_EQ(navigation.selectedAction(), A::quitApplication);
    key(Qt::Key_Down);
    EXPECT_EQ(navigation.selectedAction(), A::quitApplication);
    // Shift with Tab may arrive as Key_Tab with the modifier or as Key_Backtab, so both are tried.
    // Each moves one row back: from quitApplication to openSettings, then to
    // chooseVoiceConfiguration.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(navigation.selectedAction(), A::openSettings);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(navigation.selectedAction(), A::chooseVoiceConfiguration);
    key(Qt::Key_Tab);
    EXPECT_EQ(navigation.selectedAction(), A::openSettings);

    // Nothing plays: the first enabled item is the Playlist position, and disabled rows are skipped.
    navigation.setItems(menuBarPopoverNavigationItems({}));
    // Replacing the list keeps the selection when its action is still enabled, as openSettings is
    // under the default conditions.
    EXPECT_EQ(navigation.selectedAction(), A::openSettings);
    navigation.setSelectedAction(std::nullopt);
    key(Qt::Key_Down);
    EXPECT_EQ(navigation.selectedAction(), A::playlistPosition);
    // The next step passes over nextPlaylistItem, which stands between these two rows in the list.
    key(Qt::Key_Down);
    EXPECT_EQ(navigation.selectedAction(), A::toggleMiniStripInformation);
}

TEST_F(Navigation, ReturnSpaceAndEnterDispatchTheSelectedEnabledAction)
{
    navigation.setItems(menuBarPopoverNavigationItems(playing()));
    navigation.setSelectedAction(A::ocrCapture);
    // The keys are pressed one after another without selecting again, so this also shows that a
    // dispatch outcome leaves the selection in place.
    for (int k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        EXPECT_EQ(key(k), (MenuBarPopoverKeyOutcome{true, Effect::dispatch, A::ocrCapture}));

    // OCR Capture started elsewhere: the item is disabled and the next list drops the selection.
    QSignalSpy changed(&navigation, &MenuBarPopoverKeyboardNavigation::selectedActionChanged);
    MenuBarPopoverConditions capturing = playing();
    capturing.isPerformingOCR = true;
    navigation.setItems(menuBarPopoverNavigationItems(capturing));
    EXPECT_FALSE(navigation.selectedAction());
    // The spy was made after the selection was set, so the single signal is the one from clearing
    // it.
    EXPECT_EQ(changed.count(), 1);
    // With the selection dropped, Return must not dispatch ocrCapture any more, though the key is
    // still taken.
    EXPECT_EQ(key(Qt::Key_Return), MenuBarPopoverKeyOutcome{true});
}

TEST_F(Navigation, AnUnchangedListNotifiesNothing)
{
    navigation.setItems(menuBarPopoverNavigationItems(playing()));
    navigation.setSelectedAction(A::readURL);
    // Both spies are made after the first list and selection are set, so they count only what the
    // repeated calls below emit.
    QSignalSpy items(&navigation, &MenuBarPopoverKeyboardNavigation::itemsChanged);
    QSignalSpy selection(&navigation, &MenuBarPopoverKeyboardNavigation::selectedActionChanged);
    // This is a newly built list with equal contents. Staying silent therefore needs a comparison
    // by value, not by identity.
    navigation.setItems(menuBarPopoverNavigationItems(playing()));
    navigation.setSelectedAction(A::readURL);
    EXPECT_EQ(items.count(), 0);
    EXPECT_EQ(selection.count(), 0);
}

TEST_F(Navigation, ArrowsScrubOnlyOnTheScrubRow)
{
    navigation.setItems(menuBarPopoverNavigationItems(playing()));
    navigation.setSelectedAction(A::readSelection);
    // On any other row Left and Right are taken without an effect, and they do not move the
    // selection as Up and Down do.
    EXPECT_EQ(key(Qt::Key_Left), MenuBarPopoverKeyOutcome{true});
    EXPECT_EQ(key(Qt::Key_Right), MenuBarPopoverKeyOutcome{true});
    EXPECT_EQ(navigation.selectedAction(), A::readSelection);
    navigation.setSelectedAction(A::scrubPlayback);
    // A scrub outcome carries no action, only a direction: -1 for Left and 1 for Right, the same
    // values that menuBarScrubStepTarget takes.
    EXPECT_EQ(key(Qt::Key_Left), (MenuBarPopoverKeyOutcome{true, Effect::scrub, std::nullopt, -1}));
    EXPECT_EQ(key(Qt::Key_Right), (MenuBarPopoverKeyOutcome{true, Effect::scrub, std::nullopt, 1}));
}

TEST_F(Navigation, PanelsModifiersAndOtherKeysPassOn)
{
    navigation.setItems(menuBarPopoverNavigationItems(playing()));
    // The first flag stands for the Read URL panel and the second for the book setup panel. While
    // either is open, keys that would move or dispatch in the list pass on.
    const MenuBarPopoverPanels readURL{true, false}, bookSetup{false, true};
    for (int k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down, Qt::Key_A})
        EXPECT_EQ(key(k, Qt::NoModifier, readURL), MenuBarPopoverKeyOutcome{}) << k;
    // Escape is the exception and depends on the panel: it cancels Read URL, but closes the whole
    // popover from the book setup.
    EXPECT_EQ(key(Qt::Key_Escape, Qt::NoModifier, readURL),
              (MenuBarPopoverKeyOutcome{true, Effect::cancelReadURL}));
    EXPECT_EQ(key(Qt::Key_Down, Qt::NoModifier, bookSetup), MenuBarPopoverKeyOutcome{});
    EXPECT_EQ(key(Qt::Key_Escape, Qt::NoModifier, bookSetup),
              (MenuBarPopoverKeyOutcome{true, Effect::closePopover}));

    // Shift is not in this list, because Shift with Tab moves backwards.
    for (auto m : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
        EXPECT_EQ(key(Qt::Key_Down, m), MenuBarPopoverKeyOutcome{});
    EXPECT_EQ(key(Qt::Key_V, Qt::ControlModifier, readURL), MenuBarPopoverKeyOutcome{});
    EXPECT_EQ(key(Qt::Key_A), MenuBarPopoverKeyOutcome{});
    // None of the keys above may have touched the navigation. A Down handled by mistake would have
    // selected pausePlayback.
    EXPECT_FALSE(navigation.selectedAction());
    // With the third argument false even a plain Down passes on, although the list has enabled
    // rows and no panel is open.
    EXPECT_EQ(handleMenuBarPopoverKey(Qt::Key_Down, Qt::NoModifier, false, {}, navigation),
              MenuBarPopoverKeyOutcome{});
}

TEST(ScrubStep, AHundredthOfTheItemBetweenOneAndTenSecondsWithinTheItem)
{
    // No target means that the duration allows no scrubbing, which is different from a target of
    // 0.
    struct Case {
        double duration, current;
        int direction;
        std::optional<double> target;
    };
    // The step is duration / 100, held between 1 and 10 s. 1800 s gives 18, cut to 10, so 100
    // becomes 110; 50 s gives 0.5, raised to 1, so 20 becomes 21; 300 s gives 3, so 20 becomes 17.
    // The result is then held within the item: 0.5 - 1 gives 0 and 49.5 + 1 gives 50.
    const Case cases[] = {
        {1800, 100, 1, 110}, // 30 minutes: 10 s
        {50, 20, 1, 21},     // 50 s: 1 s
        {300, 20, -1, 17},   // a hundredth
        {50, 0.5, -1, 0},    // never below 0
        {50, 49.5, 1, 50},   // never beyond the end
        {0, 10, 1, std::nullopt}, {std::numeric_limits<double>::quiet_NaN(), 10, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuBarScrubStepTarget(c.duration, c.current, c.direction), c.target)
            << c.duration << ' ' << c.current;
}

TEST(ShortcutPresentation, AssignedTextOrSetShortcut)
{
    KeyboardShortcutConfiguration configuration;
    // A new configuration has no shortcut for ocrCapture, so the row offers to set one.
    EXPECT_EQ(menuBarShortcutPresentation(configuration, AppShortcutKind::ocrCapture),
              MenuBarShortcutPresentation::setShortcut());
    const KeyboardShortcut shortcut = AppShortcutKinds::defaultShortcut(AppShortcutKind::readSelection);
    // Without a key code the default would not count as an assigned shortcut, and the text
    // comparison below would mean nothing.
    ASSERT_TRUE(shortcut.keyCode);
    configuration.setShortcut(shortcut, AppShortcutKind::readSelection);
    EXPECT_EQ(menuBarShortcutPresentation(configuration, AppShortcutKind::readSelection),
              MenuBarShortcutPresentation::assigned(QStringLiteral("Ctrl+Shift+R")));
    // Two assigned presentations differ when their texts differ. For the setShortcut kind the text
    // is left out of the comparison, so a stray "x" still compares equal.
    EXPECT_NE(MenuBarShortcutPresentation::assigned(QStringLiteral("⌃R")),
              MenuBarShortcutPresentation::assigned(QStringLiteral("⌃E")));
    EXPECT_EQ(
        MenuBarShortcutPresentation::setShortcut(),
        (MenuBarShortcutPresentation{MenuBarShortcutPresentation::Kind::setShortcut, QStringLiteral("x")}));
}

} // namespace
} // namespace vz
