// The settings window through its object tree: sections and requests, the search and its results, the
// panes' controls read back from the preference store; and screenshots of every section under Xvfb.
#include "Vevozozu/settings/views/tests/SettingsWindowFixture.h"
#include "platform/desktop-testing/QuickLayoutChecks.h"
#include "platform/desktop-testing/XvfbServer.h"

#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/settings/detail/KeyboardShortcutsPaneModel.h"

#include "Vevozozu/text-preparation/PronunciationOverride.h"
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/login-items/LoginItemService.h"
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vz::test {
namespace {

using SettingsWindow = SettingsWindowTest;

// A request is an optional value in the status that the window empties once it has acted on it, so
// each step checks both the title and the request.
TEST_F(SettingsWindow, opensAtThemeAndTakesEverySectionRequest)
{
    window();
    EXPECT_EQ(text("settingsDetailTitle"), QStringLiteral("Theme"));
    // Section identifiers and titles differ: the row readNowBar opens the page titled Zero Zov
    // Player.
    click("settingsSidebarRow.readNowBar");
    EXPECT_EQ(text("settingsDetailTitle"), QStringLiteral("Zero Zov Player"));
    EXPECT_EQ(
        text("settingsDetailSummary"),
        QStringLiteral("Customize the Zero Zov player\u2019s presentation, appearance, and idle behavior."));

    state().status().setRequestedSettingsSection(SettingsSection::shortcuts);
    settle();
    EXPECT_EQ(text("settingsDetailTitle"), QStringLiteral("Shortcuts"));
    EXPECT_FALSE(state().status().requestedSettingsSection());
    // Asking for the section already on screen changes no page, so a window that reacted to page
    // changes alone would leave this request pending.
    state().status().setRequestedSettingsSection(SettingsSection::shortcuts);
    settle();
    EXPECT_FALSE(state().status().requestedSettingsSection()) << "the shown section's request is cleared too";

    // Made while the window is closed: taken when it is shown again.
    quickWindow()->hide();
    settle();
    state().status().setRequestedSettingsSection(SettingsSection::uninstall);
    settle();
    // A hidden window must leave the request alone; otherwise it would be used up with nobody to
    // see the page.
    EXPECT_TRUE(state().status().requestedSettingsSection());
    // window() returns the controller built earlier, so this shows the same window again instead
    // of a new one.
    ASSERT_TRUE(window().present());
    settle();
    EXPECT_EQ(text("settingsDetailTitle"), QStringLiteral("Uninstall"));
    EXPECT_FALSE(state().status().requestedSettingsSection());
}

TEST_F(SettingsWindow, aSearchResultOpensItsSectionAndHighlightsOnlyItsBlock)
{
    window();
    click("settingsSearchField");
    type(QStringLiteral("shortcut"));
    // The results take the place of the sidebar groups while the query has words in it.
    EXPECT_FALSE(shown("settingsSidebarGroups"));
    EXPECT_TRUE(shown("settingsSearchResult.closedAppShortcuts"));
    EXPECT_TRUE(shown("settingsSearchResult.keyboardShortcuts"));
    // The path line's name repeats in every result, so it is looked up under the one result.
    EXPECT_EQ(text(item("settingsSearchResultPath", item("settingsSearchResult.closedAppShortcuts"))),
              QStringLiteral("Shortcuts \u203A Closed-App Shortcuts"));

    click("settingsSearchResult.closedAppShortcuts");
    EXPECT_EQ(text("settingsDetailTitle"), QStringLiteral("Shortcuts"));
    EXPECT_TRUE(highlighted(QStringLiteral("closedAppShortcuts")));
    // Both blocks are on the Shortcuts page and both matched the query, so this proves that the
    // target is the chosen block and not the page or the list of matches.
    EXPECT_FALSE(highlighted(QStringLiteral("keyboardShortcuts"))) << "the block, not the editor above it";
    EXPECT_TRUE(shown("settingsSearchResults")) << "the results stay";

    // "voice" lands on the pronunciation block, which names the preview voice.
    navigation().setSearchQuery({});
    // The earlier click on a result may have moved the focus, so the field is clicked again before
    // typing.
    click("settingsSearchField");
    type(QStringLiteral("voice"));
    click("settingsSearchResult.pronunciationOverrides");
    EXPECT_EQ(text("settingsDetailTitle"), QStringLiteral("Text Processing"));
    EXPECT_TRUE(highlighted(QStringLiteral("pronunciationOverrides")));
    // No click precedes this key: it goes to whatever kept the focus after the result was opened.
    type(QStringLiteral("s"));
    EXPECT_TRUE(highlighted(QStringLiteral("pronunciationOverrides"))) << "typing keeps the requested target";

    navigation().setSearchQuery({});
    settle();
    // The query was emptied first because the sidebar groups are hidden during a search.
    click("settingsSidebarRow.textProcessing");
    EXPECT_FALSE(highlighted(QStringLiteral("pronunciationOverrides"))) << "a sidebar row clears the target";
}

TEST_F(SettingsWindow, searchFieldKeysClearButtonAndEmptyResults)
{
    window();
    click("settingsSearchField");
    // Two spaces are a query for the clear button but not for the search: the button appears while
    // the groups stay.
    type(QStringLiteral("  "));
    EXPECT_TRUE(shown("settingsSidebarGroups")) << "blanks keep the groups";
    EXPECT_TRUE(shown("settingsSearchClearButton"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(navigation().searchQuery().isEmpty());
    // Called directly to read its answer: false means the key was not used, so that its caller can
    // let it do something else, such as closing.
    EXPECT_FALSE(navigation().escapePressed()) << "with nothing to clear the key goes on";

    // Typed without a click, so this also needs Escape to have left the focus in the field.
    type(QStringLiteral("?"));
    EXPECT_TRUE(shown("settingsNoResults"));
    EXPECT_FALSE(shown("settingsSearchResultsHeader"));
    click("settingsSearchClearButton");
    EXPECT_TRUE(navigation().searchQuery().isEmpty());

    click("settingsSidebarRow.uninstall");
    // The focus is moved off the search field by hand, since the shortcut could not show any
    // effect if the field already had it.
    item("settingsSidebarRow.theme")->forceActiveFocus();
    EXPECT_FALSE(item("settingsSearchField")->hasActiveFocus());
    // The combination that must do nothing is tried first; after Ctrl+F the field would have the
    // focus whatever this one did.
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(item("settingsSearchField")->hasActiveFocus());
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(item("settingsSearchField")->hasActiveFocus());
}

// Return in the search field opens the first result, as a click on it would, and its page brings the
// result's block into view; with nothing found it does nothing.
TEST_F(SettingsWindow, returnOpensTheFirstResultAndItsPageScrollsToIt)
{
    // One row of the table: what is typed and what Return should then lead to.
    struct Case {
        const char* query;
        const char* section; // empty: nothing is found, nothing opens
        const char* path;    // the first result's path line: the section once
    };
    const Case cases[] = {
        {"animations", "Zero Zov Player", "Zero Zov Player \u203A Motion"},
        {"memory pressure", "Playback & Storage", "Playback & Storage \u203A Idle Model Unload"},
        {"?", "", ""},
    };
    window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // Every round starts on a page that no case expects as a result, so a changed title can
        // come from Return alone. The last case also needs this reset: it expects an empty anchor
        // after the case before it has set one.
        navigation().chooseSection(QStringLiteral("uninstall"));
        navigation().setSearchQuery({});
        settle();
        click("settingsSearchField");
        type(QString::fromLatin1(c.query));
        // Taken before Return is pressed, so the comparison is with the list that the key acted
        // on.
        const QVariantList results = navigation().searchResults();
        press(Qt::Key_Return);
        // An empty section marks the query without matches: the page and the anchor must be as the
        // reset left them.
        if (!*c.section) {
            EXPECT_TRUE(results.isEmpty());
            EXPECT_EQ(text("settingsDetailTitle"), QStringLiteral("Uninstall"));
            EXPECT_TRUE(navigation().requestedSearchAnchorName().isEmpty());
            continue;
        }
        ASSERT_FALSE(results.isEmpty());
        // The target is the identifier that ties the parts together: the result row, the page's
        // block and the requested anchor all carry it in their names or values.
        const QString first = results.front().toMap().value(QStringLiteral("target")).toString();
        EXPECT_EQ(
            text(item("settingsSearchResultPath", item(QStringLiteral("settingsSearchResult.") + first))),
            QString::fromUtf8(c.path));
        EXPECT_EQ(text("settingsDetailTitle"), QString::fromUtf8(c.section));
        EXPECT_EQ(navigation().requestedSearchAnchorName(), first);
        EXPECT_TRUE(highlighted(first));
        EXPECT_TRUE(shown("settingsSearchResults")) << "the query stays";
        QQuickItem* page = item(QStringLiteral("settingsSectionPage"));
        QQuickItem* block = item(QStringLiteral("settingsBlock.") + first);
        ASSERT_TRUE(page && block);
        // Measured against the page itself and not its scrolled content, so the value changes as
        // the page scrolls and 0 is the top of the visible part. It is a function because the wait
        // and the failure message each need a fresh value.
        const auto blockTopInPage = [&] { return block->mapToItem(page, QPointF(0, 0)).y(); };
        // Scrolling can take several rounds. The condition calls settle(1) itself because QTest's
        // wait processes Qt's events but not the hand-driven executor.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle(1);
                // The block's top and up to 60 pixels of it must be visible; a block taller than
                // the page could never fit whole. On a page 500 high, a block 200 high passes at
                // 430 (490 fits) and fails at 450 (510 does not).
                return blockTopInPage() >= 0 &&
                       blockTopInPage() + std::min(block->height(), 60.0) <= page->height();
            },
            5'000))
            << "the block's top is at " << blockTopInPage() << " of a page " << page->height() << " high";
    }
}

// A settings window that is closed and opened again starts with an empty search and its sections.
TEST_F(SettingsWindow, aReopenedWindowStartsWithAnEmptySearch)
{
    // The window is hidden, not destroyed, so its items survive with their contents and the search
    // has to be emptied deliberately.
    window();
    click("settingsSearchField");
    type(QStringLiteral("theme"));
    ASSERT_TRUE(shown("settingsSearchResults"));
    quickWindow()->hide();
    settle();
    ASSERT_TRUE(window().present());
    settle();
    EXPECT_TRUE(navigation().searchQuery().isEmpty());
    // The field is checked besides the model, as it could go on showing the old words after the
    // query was cleared.
    EXPECT_EQ(text("settingsSearchField"), QString());
    EXPECT_TRUE(shown("settingsSidebarGroups"));
    EXPECT_FALSE(shown("settingsSearchResults"));
}

TEST_F(SettingsWindow, theThemeChosenInThePickerIsStored)
{
    window();
    click(inside(QStringLiteral("settingsThemePicker"), QStringLiteral("readNowThemePickerButton")));
    click(item("readNowThemeOption.minimalBlack"), QPoint(0, -20));
    // The state and the stored string are checked separately: a choice could reach the live state
    // without being saved.
    EXPECT_EQ(state().look().readNowOverlayBarTheme(), ReadNowBarTheme::minimalBlack);
    EXPECT_EQ(defaults->stringValue(QStringLiteral("readNowOverlayBarTheme")),
              QStringLiteral("minimalBlack"));
    // The picker shows the user's name for the theme, which differs from the stored minimalBlack.
    EXPECT_TRUE(text(item("readNowThemePickerTitle")).startsWith(QStringLiteral("Goth Mode")));
}

TEST_F(SettingsWindow, playerControlsStoreTheirPreferencesAndFollowTheDefaultView)
{
    window();
    openSection("readNowBar");
    click(inside(QStringLiteral("autoMiniSwitch"), QStringLiteral("settingsSwitch")));
    // The preference starts out off, so one click has to store true.
    EXPECT_EQ(defaults->boolValue(QStringLiteral("readNowOverlayAutoMiniEnabled")), true);

    QQuickItem* delay = item("autoMiniDelayInput");
    ASSERT_TRUE(delay);
    click(delay);
    // Emptied first so that the typed digits replace the old value instead of being added to it.
    delay->setProperty("text", QString());
    // One above the upper limit: 301 is stored as 300, and the field and the caption then show the
    // stored number and not the typed one.
    type(QStringLiteral("301"));
    press(Qt::Key_Return);
    EXPECT_EQ(defaults->doubleValue(QStringLiteral("readNowOverlayAutoMiniDelaySeconds")), 300);
    EXPECT_EQ(text(delay), QStringLiteral("300"));
    EXPECT_EQ(text("autoMiniDelayCaption"), QString::fromUtf8("300 seconds \u00B7 Default: 10 seconds"));
    // Unlike a number out of range, this draft is not adjusted to a nearby value. It is dropped,
    // and the field returns to the stored 300.
    delay->setProperty("text", QStringLiteral("12.5"));
    press(Qt::Key_Return);
    EXPECT_EQ(text(delay), QStringLiteral("300")) << "an unreadable draft puts the delay back";

    choose(QStringLiteral("defaultViewPicker"), 2); // Icon Pill
    EXPECT_EQ(defaults->stringValue(QStringLiteral("readNowOverlayDefaultSize")), QStringLiteral("iconPill"));
    // With this default view the auto-mini controls don't apply: they are disabled and the switch
    // is drawn as off.
    EXPECT_FALSE(item("autoMiniSwitch")->isEnabled());
    EXPECT_FALSE(inside(QStringLiteral("autoMiniSwitch"), QStringLiteral("settingsSwitch"))
                     ->property("checked")
                     .toBool());
    EXPECT_FALSE(item("autoMiniDelayField")->isEnabled());
    EXPECT_FALSE(item("idleRestorePicker")->isEnabled());
    // Back to a view with the controls. The switch comes on again without a click, which shows
    // that the disabled state never overwrote the stored true.
    choose(QStringLiteral("defaultViewPicker"), 1); // Mini Strip
    EXPECT_TRUE(inside(QStringLiteral("autoMiniSwitch"), QStringLiteral("settingsSwitch"))
                    ->property("checked")
                    .toBool())
        << "the stored choice returns";
    EXPECT_TRUE(item("idleRestorePicker")->isEnabled());
}

TEST_F(SettingsWindow, menuBarTilesStoreTheIconAndTheColour)
{
    window();
    openSection("menuBar");
    // Nothing is stored yet, so the title names the default choice and says that it is one.
    EXPECT_EQ(text(item("menuBarChoiceTitle", item("menuBarIconPicker"))),
              QString::fromUtf8("Waveform & Person \u00B7 Default"));
    click(inside(QStringLiteral("menuBarIconPicker"), QStringLiteral("menuBarChoiceButton")));
    ASSERT_TRUE(shown("menuBarChoiceTile.bookClosed"));
    // The check marks are counted by visibility, since hidden ones are found by name too; exactly
    // one choice may be marked.
    int marks = 0;
    for (QQuickItem* mark : items(QStringLiteral("menuBarChoiceCheckmark")))
        marks += mark->isVisible();
    EXPECT_EQ(marks, 1);
    click("menuBarChoiceTile.bookClosed");
    EXPECT_EQ(defaults->stringValue(QStringLiteral("menuBarStatusIcon")), QStringLiteral("bookClosed"));
    EXPECT_FALSE(shown("menuBarChoiceTile.bookClosed")) << "the popover closes";

    // Both pickers use the same name for their button, so the wrapper decides which popover opens.
    click(inside(QStringLiteral("menuBarColorPicker"), QStringLiteral("menuBarChoiceButton")));
    click("menuBarChoiceTile.darkPurple");
    EXPECT_EQ(defaults->stringValue(QStringLiteral("menuBarStatusIconColor")), QStringLiteral("darkPurple"));
    // The status line uses the colour's display name, while the store holds its identifier.
    EXPECT_EQ(state().status().interactionStatus(), QStringLiteral("Tray icon color set to Dark Purple."));
}

TEST_F(SettingsWindow, aLowerReplayAudioLimitWaitsForTheConfirmation)
{
    window();
    openSection("playbackAndStorage");
    // A copy of the current status is changed and set back, so the fields other than the used
    // bytes keep their values.
    auto status = state().replayCache().playlistAudioCacheStatus();
    // Sizes are shown in decimal units: 1,200,000,000 bytes appear as 1.2 GB in the message below.
    status.usedBytes = 1'200'000'000;
    state().replayCache().setPlaylistAudioCacheStatus(status);
    settle();

    // Saving nothing would delete the 1.2 GB in use, so the choice is held as pending and an alert
    // asks first.
    choose(QStringLiteral("replayAudioStoragePicker"), 5); // Don't Save Replay Audio
    QObject* alert = object(QStringLiteral("replayAudioStorageAlert"));
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->property("visible").toBool());
    EXPECT_EQ(alert->property("title").toString(), QStringLiteral("Delete Saved Replay Audio?"));
    EXPECT_EQ(text("replayAudioStorageConfirm"), QStringLiteral("Delete Saved Audio"));
    EXPECT_TRUE(text("replayAudioStorageMessage").contains(QStringLiteral(" will delete 1.2 GB of saved")));
    // choose() itself set the box to row 5, so reading 0 here proves that the window put the
    // picker back to the policy in force.
    EXPECT_EQ(inside(QStringLiteral("replayAudioStoragePicker"), QStringLiteral("settingsPickerBox"))
                  ->property("currentIndex")
                  .toInt(),
              0)
        << "while the choice waits the picker shows the current policy";
    // Cancelling has to drop the pending choice as well as close the alert, and the two-gigabyte
    // policy stays.
    click("replayAudioStorageCancel");
    EXPECT_FALSE(state().replayCache().pendingPlaylistAudioCachePolicy());
    EXPECT_EQ(state().replayCache().playlistAudioCachePolicy(), PlaylistAudioCachePolicy::twoGigabytes);
    EXPECT_FALSE(alert->property("visible").toBool());

    // What matters is the audio in use, not whether the limit goes up. From 2 GB to 5 GB is a
    // higher limit, yet with 6 GB saved about 1 GB would have to go, so it still asks.
    status.usedBytes = 6'000'000'000;
    state().replayCache().setPlaylistAudioCacheStatus(status);
    choose(QStringLiteral("replayAudioStoragePicker"), 1); // 5 GB
    // The title differs from the earlier one because part of the audio remains.
    EXPECT_EQ(alert->property("title").toString(), QStringLiteral("Reduce Replay Audio Storage?"));
    click("replayAudioStorageConfirm");
    // The policy reaches the store after the confirmation, not when the row is picked.
    EXPECT_EQ(defaults->stringValue(QStringLiteral("playlistAudioCachePolicy")),
              QStringLiteral("fiveGigabytes"));
    EXPECT_EQ(state().status().interactionStatus(),
              QStringLiteral("Playlist replay audio storage set to 5 GB."));
    EXPECT_FALSE(alert->property("visible").toBool());

    // The used bytes are still 6 GB, so this shows that the smart policy is stored without a
    // question even with that much saved.
    choose(QStringLiteral("replayAudioStoragePicker"), 4); // smart applies at once
    EXPECT_EQ(defaults->stringValue(QStringLiteral("playlistAudioCachePolicy")), QStringLiteral("smart"));
    EXPECT_FALSE(alert->property("visible").toBool());
}

TEST_F(SettingsWindow, normalisationAndAPronunciationOverrideAreStored)
{
    window();
    openSection("textProcessing");
    // Worded for a user: the engine, not the program's "backend".
    EXPECT_EQ(item("overrideBackendPicker")->property("title").toString(), QStringLiteral("Speech Engine"));
    // Walks the visible item tree and reads the three properties that carry words; an item without
    // one of them adds an empty string. A hidden item ends its branch, as its children can't be
    // seen either. It is a std::function so that the lambda can call itself by name.
    const std::function<void(QQuickItem*)> noBackend = [&](QQuickItem* at) {
        if (!at->isVisible())
            return;
        const QString words = at->property("text").toString() + u' ' + at->property("title").toString() +
                              u' ' + at->property("explanation").toString();
        EXPECT_FALSE(words.contains(QStringLiteral("backend"), Qt::CaseInsensitive)) << words.toStdString();
        for (QQuickItem* child : at->childItems())
            noBackend(child);
    };
    // Starts at the window's content, so the sidebar and the header are covered along with the
    // page.
    noBackend(quickWindow()->contentItem());
    click(inside(QStringLiteral("normalizationSwitch"), QStringLiteral("settingsSwitch")));
    // Normalisation is on until the user decides otherwise, so the first click stores false.
    EXPECT_EQ(defaults->boolValue(QStringLiteral("speechTextNormalizationEnabled")), false);

    EXPECT_TRUE(shown("noPronunciationOverrides"));
    // With both fields empty there is nothing to save.
    EXPECT_FALSE(item("saveRuleButton")->isEnabled());
    click("writtenTextField");
    type(QStringLiteral("nginx"));
    EXPECT_TRUE(item("saveRuleButton")->isEnabled()) << "one field is enough to try";
    click("speakAsField");
    type(QStringLiteral("engine x"));
    click("saveRuleButton");
    // Read back from the preferences and not from the pane, so this checks what a later start
    // would load.
    const auto stored = PronunciationOverride::loadAll(*defaults);
    // Fatal, because the lines after it index the first element.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].writtenText, QStringLiteral("nginx"));
    EXPECT_EQ(stored[0].spokenSubstitution, QStringLiteral("engine x"));
    EXPECT_TRUE(shown("pronunciationRule.nginx"));
    EXPECT_FALSE(shown("noPronunciationOverrides"));

    // Editing loads the rule into the same form, and the button's label tells which of the two
    // modes the form is in.
    click("editRule.nginx");
    EXPECT_EQ(text("saveRuleButton"), QStringLiteral("Update Rule"));
    // Deletes the very rule being edited. The form must leave edit mode with it, or Update Rule
    // would refer to a rule that is gone.
    click("deleteRule.nginx");
    EXPECT_TRUE(PronunciationOverride::loadAll(*defaults).empty());
    EXPECT_EQ(text("saveRuleButton"), QStringLiteral("Add Rule"));

    click(inside(QStringLiteral("readerHelperMasterSwitch"), QStringLiteral("settingsSwitch")));
    EXPECT_EQ(state().readerHelper().readerHelperStatus(),
              QStringLiteral("Discord and Vesktop Reader Helper is off."));
    // Turning the master switch off disables the settings that depend on it.
    EXPECT_FALSE(item("readerHelperReplacementText")->isEnabled());
}

TEST_F(SettingsWindow, theClosedAppSwitchAndTheHelpersRepairActions)
{
    window();
    openSection("shortcuts");
    EXPECT_TRUE(shown("keyboardShortcutAssignmentEditor"));
    click(inside(QStringLiteral("closedAppShortcutsToggle"), QStringLiteral("settingsCheckBox")));
    EXPECT_TRUE(state().shortcuts().closedAppShortcutsEnabled());
    // This switch is stored in the shortcut suite, which the fixture keeps apart from the
    // application's own defaults.
    EXPECT_EQ(shortcutSuite->boolValue(ClosedAppShortcutPreferenceStore::enabledKey()), true);

    // The health is set on the state directly, so every condition of the helper can be shown
    // without a helper running.
    state().shortcuts().setClosedAppShortcutsHealth(ShortcutHelperHealth::requiresApproval());
    settle();
    EXPECT_TRUE(shown("closedAppApprovalHelp"));
    EXPECT_TRUE(shown("retryHelper"));
    click("openAutostartFolder");
    ASSERT_EQ(openedURLs.size(), 1);
    // The fixture records the URL instead of opening it. The button leads to the user's default
    // autostart folder, not to the temporary one used for the application's own login entry.
    EXPECT_EQ(openedURLs[0].toLocalFile(), XdgAutostartEntry::defaultAutostartDirectory());

    state().shortcuts().setClosedAppShortcutsHealth(ShortcutHelperHealth::helperStopped());
    settle();
    // The approval help belongs to the approval state alone, while the retry button is offered in
    // both.
    EXPECT_FALSE(shown("closedAppApprovalHelp"));
    EXPECT_TRUE(shown("retryHelper"));
    // While a recovery runs the button stays in place but is disabled, so a second one can't be
    // started from it, and the spinner shows the progress.
    state().shortcuts().setClosedAppShortcutsRecoveryIsRunning(true);
    settle();
    EXPECT_FALSE(item("retryHelper")->isEnabled());
    EXPECT_TRUE(shown("settingsStatusSpinner"));
}

// The application's own login switch writes and removes its entry, and shows what the desktop did to it
// while the window was away.
TEST_F(SettingsWindow, theStartAtLoginSwitchWritesAndRemovesTheEntry)
{
    window();
    openSection("shortcuts");
    // The file name is the identifier given to the login item in the fixture, with the desktop
    // entry suffix.
    const QString entry = autostartFolder.filePath(QStringLiteral("com.vevozozu.app.desktop"));
    ASSERT_TRUE(shown("startAtLoginToggle"));
    EXPECT_FALSE(item("startAtLoginToggle")->property("checked").toBool());
    click(inside(QStringLiteral("startAtLoginToggle"), QStringLiteral("settingsCheckBox")));
    EXPECT_TRUE(QFileInfo(entry).isFile());
    EXPECT_TRUE(item("startAtLoginToggle")->property("checked").toBool());
    EXPECT_FALSE(shown("startAtLoginNotice"));

    // The desktop's startup settings turn it off; the window reads that when it is shown again.
    QFile file(entry);
    // Appending keeps the entry the switch wrote and adds one key, so the file still exists but no
    // longer starts the application. An existence check alone would take it for on.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    file.close();
    // Hiding and presenting is what triggers the new read; the edit to the file by itself doesn't
    // reach the toggle in this test.
    quickWindow()->hide();
    settle();
    window().present();
    settle();
    openSection("shortcuts");
    EXPECT_FALSE(item("startAtLoginToggle")->property("checked").toBool());
    EXPECT_TRUE(shown("startAtLoginNotice"));

    // The entry is present but turned off, so this click must enable it again and clear the
    // notice. The next click, from the on state, removes the file altogether.
    click(inside(QStringLiteral("startAtLoginToggle"), QStringLiteral("settingsCheckBox")));
    EXPECT_TRUE(item("startAtLoginToggle")->property("checked").toBool());
    EXPECT_FALSE(shown("startAtLoginNotice"));
    click(inside(QStringLiteral("startAtLoginToggle"), QStringLiteral("settingsCheckBox")));
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(item("startAtLoginToggle")->property("checked").toBool());
}

TEST_F(SettingsWindow, permissionsAreReadWhenShownAndOnRefresh)
{
    // Set before the window is built, so the first read already finds one permission granted and
    // the other not.
    privacy->screenCapture = true;
    window();
    openSection("privacyAndPermissions");
    // No button has been pressed: opening the section is enough to read both permissions.
    EXPECT_EQ(state().permissions().screenRecordingPermissionState(),
              ScreenRecordingPermissionState::granted);
    EXPECT_EQ(state().status().interactionStatus(),
              QStringLiteral("Permission status refreshed from the system."));
    EXPECT_EQ(text("screenRecordingPermissionValue"), QStringLiteral("Granted"));
    EXPECT_EQ(text("accessibilityPermissionValue"), QStringLiteral("Not Granted"));

    // Changing the fake notifies nobody, so the value on screen can change only because Refresh
    // asks again.
    privacy->accessibility = true;
    click("accessibilityRefreshButton");
    EXPECT_EQ(text("accessibilityPermissionValue"), QStringLiteral("Granted"));
    EXPECT_TRUE(item("settingsBlock.accessibilityPermission")
                    ->property("explanation")
                    .toString()
                    .startsWith(QStringLiteral("Vevozozu can read selected text from other apps")));
}

TEST_F(SettingsWindow, supportPaneWithoutAnUpdateEngine)
{
    window();
    openSection("supportAndAdvanced");
    // Built without an update engine, the pane leaves the whole updates section out instead of
    // disabling it.
    EXPECT_FALSE(shown("updatesSection"));
    // Both actions work on captured reads, so they wait for the capture switch below.
    EXPECT_FALSE(item("saveSupportPackage")->isEnabled());
    EXPECT_FALSE(item("clearCapturedReads")->isEnabled());
    click(inside(QStringLiteral("supportCaptureToggle"), QStringLiteral("settingsCheckBox")));
    EXPECT_EQ(defaults->boolValue(QStringLiteral("supportCaptureEnabled")), true);
    EXPECT_TRUE(item("saveSupportPackage")->isEnabled());
    EXPECT_TRUE(item("clearCapturedReads")->isEnabled());
    click("showWelcomeAndSetup");
    // The window calls back to its owner for the onboarding; here that just raises a counter, and
    // one click must count once.
    EXPECT_EQ(onboardingShown, 1);
}

TEST_F(SettingsWindow, updatesPaneWithAnUpdateEngine)
{
    // The argument has to be given on this first call, which builds the window.
    window(true);
    openSection("supportAndAdvanced");
    EXPECT_TRUE(shown("updatesSection"));
    // The caption states the default that an unset preference gives.
    EXPECT_EQ(item("automaticUpdatesToggle")->property("caption").toString(), QStringLiteral("Default: Off"));
    // Ties the caption to the engine's constant: if the default changes, this fails and points to
    // the words that must change with it.
    EXPECT_FALSE(AppUpdateEngine::automaticallyChecksByDefault);
    EXPECT_EQ(text("lastUpdateCheck"), QStringLiteral("Last checked: never"));
    EXPECT_FALSE(item("checkForUpdatesNow")->isEnabled());
    // Setting the field is silent; change() is what announces it, and the button becomes usable
    // after that.
    updateEngine->can = true;
    updateEngine->change();
    settle();
    click("checkForUpdatesNow");
    EXPECT_EQ(updateEngine->checks, 1);
    click(inside(QStringLiteral("automaticUpdatesToggle"), QStringLiteral("settingsCheckBox")));
    // The toggle acts on the engine itself, so the engine's own field is what is read here.
    EXPECT_TRUE(updateEngine->automatic);
}

// The window at the sizes a tiling desktop gives it, down to its own minimum: in every section nothing
// out of reach (inside the window or in a part that scrolls) and nothing cut at the side (no sideways
// scroll, no shortened text, no text wider than its place); pictures of the minimum and of a usual size for
// a person to look at. Sizes are the X server's to give: offscreen, the same test runs on an X server of
// its own.
TEST_F(SettingsWindow, ScreenshotsAtTheSizesATilingDesktopGivesWithEverySectionWithinReach)
{
    // On any other platform the test runs itself again, by its full name, on an X server of its
    // own. There the platform is xcb and this branch is skipped, so it doesn't repeat without end.
    // An empty result means success; otherwise it holds the text to report.
    if (QGuiApplication::platformName() != "xcb") {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString result = vz::testing::runOnOwnXServer(QStringLiteral("%1.%2").arg(
            QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name())));
        EXPECT_TRUE(result.isEmpty()) << result.toStdString();
        return;
    }
    // As on a desktop that delivers no global shortcuts: the Shortcuts page lists the commands to bind.
    state().shortcuts().setGlobalShortcutsAvailable(false);
    window(true);
    // This local name hides the fixture's shown() for the rest of the test.
    QQuickWindow& shown = *quickWindow();
    const QSize minimum = shown.minimumSize();
    // The fixed sizes below start at 640 wide, so a larger minimum would make them meaningless;
    // this limit keeps the window usable on a small tile.
    EXPECT_LE(minimum.width(), 640);
    EXPECT_LE(minimum.height(), 480);
    QDir().mkpath(vz::test::treePath(SETTINGS_SCREENSHOT_DIR));
    for (const QSize size : {minimum, QSize(640, 600), QSize(720, 860), QSize(1000, 700)}) {
        // Takes the larger value in each direction: with a minimum of 640 by 480, a request for
        // 640 by 600 stays as it is, and nothing below the minimum is ever asked for.
        shown.resize(size.expandedTo(minimum));
        // The X server applies a resize later, so the layout is judged once the window reports the
        // new size.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == size.expandedTo(minimum); }, 5000));
        for (const char* section :
             {"theme", "readNowBar", "menuBar", "playbackAndStorage", "shortcuts", "textProcessing",
              "privacyAndPermissions", "supportAndAdvanced", "uninstall"}) {
            openSection(section);
            settle(10);
            // Names the size and the section in each failure, since the same checks run for nine
            // sections at four sizes.
            SCOPED_TRACE(
                QStringLiteral("%1x%2 %3").arg(shown.width()).arg(shown.height()).arg(section).toStdString());
            const QStringList outside = vz::testing::itemsOutsideTheWindow(shown);
            EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral(" | ")).toStdString();
            const QStringList cut = vz::testing::itemsCutSideways(shown);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
            // All four sizes are checked, but pictures are saved for two, which makes eighteen
            // files for a person to go through.
            if (size == minimum || size == QSize(1000, 700))
                ASSERT_TRUE(shown.grabWindow().save(
                    vz::test::treePath(SETTINGS_SCREENSHOT_DIR "/") +
                    QStringLiteral("settings-%1-%2.png")
                        .arg(size == minimum ? QStringLiteral("minimum") : QStringLiteral("1000x700"))
                        .arg(QString::fromLatin1(section))));
        }
    }
}

TEST_F(SettingsWindow, Screenshot)
{
    // Skipped here instead of being run again on a server of its own, as this test makes pictures
    // and little else.
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "screenshots are taken on the X server";
    window(true);
    QDir().mkpath(vz::test::treePath(SETTINGS_SCREENSHOT_DIR));
    const auto grab = [this](const QString& name) {
        // Parks the pointer near the bottom left corner, so that the item clicked last isn't
        // pictured with its hover look.
        QTest::mouseMove(quickWindow(), QPoint(5, quickWindow()->height() - 5));
        // At least 200 ms, to give running animations time to end before the picture is taken.
        settle(20);
        ASSERT_TRUE(quickWindow()->grabWindow().save(vz::test::treePath(SETTINGS_SCREENSHOT_DIR "/") + name));
    };
    for (const char* section :
         {"theme", "readNowBar", "menuBar", "playbackAndStorage", "shortcuts", "textProcessing",
          "privacyAndPermissions", "supportAndAdvanced", "uninstall"}) {
        openSection(section);
        grab(QStringLiteral("settings-%1.png").arg(QString::fromLatin1(section)));
    }
    openSection("menuBar");
    click(inside(QStringLiteral("menuBarIconPicker"), QStringLiteral("menuBarChoiceButton")));
    grab(QStringLiteral("settings-menuBar-icons.png"));
    // Closes the popover, which would otherwise cover the next section and take its clicks.
    press(Qt::Key_Escape);

    openSection("playbackAndStorage");
    auto status = state().replayCache().playlistAudioCacheStatus();
    // The alert opens only if the choice would delete something, so some audio has to be in use
    // first.
    status.usedBytes = 1'200'000'000;
    state().replayCache().setPlaylistAudioCacheStatus(status);
    choose(QStringLiteral("replayAudioStoragePicker"), 5);
    grab(QStringLiteral("settings-replay-audio-confirmation.png"));
    // Cancelling removes the alert from in front of the window, so the search field can be clicked
    // next.
    click("replayAudioStorageCancel");

    click("settingsSearchField");
    type(QStringLiteral("shortcut"));
    click("settingsSearchResult.closedAppShortcuts");
    // A longer wait than elsewhere, so that the scroll and the highlight are in place for the
    // picture.
    settle(30);
    grab(QStringLiteral("settings-search-shortcut.png"));

    // Return opens the first result, scrolled into view in its page.
    navigation().setSearchQuery({});
    click("settingsSearchField");
    type(QStringLiteral("animations"));
    press(Qt::Key_Return);
    settle(40);
    grab(QStringLiteral("settings-search-return.png"));
}

} // namespace
} // namespace vz::test
