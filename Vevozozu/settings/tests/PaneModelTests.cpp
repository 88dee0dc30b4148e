// The settings panes headless, over a state on a hand-driven loop: the navigation, the replay-audio
// confirmation, and what each pane derives from the state (explanations, enabled rules, captions, the
// draft rules) and writes back through the state's setters.
#include "Vevozozu/app-shortcuts/KeyboardShortcutAssignmentEditorModel.h"
#include "Vevozozu/app-shortcuts/tests/AppShortcutsFixture.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/Statistics.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/settings/SupportCaptureSwitch.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/settings/MenuBarPaneModel.h"
#include "Vevozozu/settings/PlaybackStoragePaneModel.h"
#include "Vevozozu/settings/PlayerAppearancePaneModel.h"
#include "Vevozozu/settings/SettingsNavigation.h"
#include "Vevozozu/settings/TextProcessingPaneModel.h"
#include "Vevozozu/settings/detail/KeyboardShortcutsPaneModel.h"
#include "Vevozozu/settings/detail/PermissionsPaneModel.h"
#include "Vevozozu/settings/detail/ReplayAudioStorageConfirmation.h"
#include "Vevozozu/settings/detail/StartAtLoginModel.h"
#include "Vevozozu/settings/detail/SupportAdvancedPaneModel.h"
#include "Vevozozu/shell/tests/ShellFakes.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace vz::test {
namespace {

using PaneTest = AppShortcutsTest;

// The application's login switch over its entry in a folder of the test's, from each state the desktop
// can leave the entry in: on writes this program's entry, off removes it, and what is there is read again
// on refresh.
TEST(StartAtLogin, theSwitchWritesAndRemovesTheEntryFromEveryStartingState)
{
    // One starting state: the file's bytes before the model is built, then the switch position and
    // the notice the model must show for them.
    struct Row {
        const char* name;
        QByteArray existing; // empty: no entry
        bool on;
        QString notice;
    };
    // Any program that is there: no application object here to name this one.
    const QString programPath = QStringLiteral("/bin/sh");
    // The path is spliced into the Exec lines as bytes. It has to name a program that exists,
    // because an entry whose program is absent reads as off with the missing notice.
    const QByteArray program = programPath.toUtf8();
    const QString turnedOff =
        QStringLiteral("Turned off in the desktop's startup settings. Turn it on here to "
                       "start at login again.");
    const QString missing =
        QStringLiteral("The autostart entry starts a program that is not there. Turn it on "
                       "here to write it again.");
    // Exec appears both quoted and bare, and there are two different keys that turn an entry off.
    // The moved program has neither key and still reads as off, since such an entry could start
    // nothing at login.
    for (const Row& row : {
             Row{"none", {}, false, {}},
             Row{"ours", "[Desktop Entry]\nType=Application\nExec=\"" + program + "\"\n", true, {}},
             Row{"hidden by the desktop", "[Desktop Entry]\nExec=\"" + program + "\"\nHidden=true\n", false,
                 turnedOff},
             Row{"gnome off", "[Desktop Entry]\nExec=" + program + "\nX-GNOME-Autostart-enabled=false\n",
                 false, turnedOff},
             Row{"a moved program", "[Desktop Entry]\nExec=/nowhere/vevozozu\n", false, missing},
         }) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, deleted with its contents when the iteration ends, so the
        // entry one row writes is never the next row's starting state.
        QTemporaryDir folder;
        // The file name is the application id given to the entry below plus ".desktop". If the two
        // differed, the model would not find the prepared file and the row that starts switched on
        // would fail.
        const QString path = folder.filePath(QStringLiteral("com.vevozozu.app.desktop"));
        // Empty bytes mean that no file is made, which is not the same as an empty file.
        if (!row.existing.isEmpty()) {
            // The file object ends with this block, which closes it and puts the buffered bytes on
            // disk before the model reads them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.existing);
        }
        // The model reads the entry while it is being constructed: the three expectations that
        // follow hold without a refresh.
        StartAtLoginModel model(XdgAutostartEntry(QStringLiteral("com.vevozozu.app"),
                                                  QStringLiteral("Vevozozu"), programPath, folder.path()));
        EXPECT_TRUE(model.available());
        EXPECT_EQ(model.startsAtLogin(), row.on);
        EXPECT_EQ(model.notice(), row.notice);

        QSignalSpy changes(&model, &StartAtLoginModel::changed);
        // Turning on has to replace whatever is there, be it an off key or a path that leads
        // nowhere, so every row must end in the same state from here on.
        model.setStartsAtLogin(true);
        EXPECT_TRUE(model.startsAtLogin());
        EXPECT_TRUE(model.notice().isEmpty());
        // At least one signal is wanted in each row, including the one that was already on. The
        // exact number is left open.
        EXPECT_GE(changes.count(), 1);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The program is read back through the entry's own parser, so the test does not depend on
        // how the path is quoted in the file.
        EXPECT_EQ(XdgAutostartEntry::execProgram(written.readAll()), programPath);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
                  QStringList{QStringLiteral("com.vevozozu.app.desktop")})
            << "written in place, no temporary left";

        // Off deletes the file and does not mark it as hidden, so the next reading is the plain
        // off state without a notice.
        model.setStartsAtLogin(false);
        EXPECT_FALSE(model.startsAtLogin());
        EXPECT_FALSE(QFile::exists(path));
        model.setStartsAtLogin(false);
        EXPECT_TRUE(model.notice().isEmpty()) << "off again is no failure";

        // Written by someone else while Settings was away.
        QFile again(path);
        ASSERT_TRUE(again.open(QIODevice::WriteOnly));
        again.write("[Desktop Entry]\nExec=\"" + program + "\"\n");
        // Closed by hand because this object lives on past the refresh below, and bytes still in
        // its buffer would not be seen there.
        again.close();
        // The model answers from its last reading and does not watch the folder. The foreign entry
        // counts only after refresh.
        EXPECT_FALSE(model.startsAtLogin());
        model.refresh();
        EXPECT_TRUE(model.startsAtLogin());
    }
}

// A folder that cannot be made is named, and the switch stays off.
TEST(StartAtLogin, aFolderThatCannotBeMadeIsNamedAndTheSwitchStaysOff)
{
    // The program exists, so the only thing that can go wrong here is the folder.
    const QString programPath = QStringLiteral("/bin/sh");
    QTemporaryDir folder;
    // A regular file takes the place of the autostart folder. No directory can be made over it,
    // whatever rights the test runs with, which a folder without write permission would not
    // guarantee.
    QFile blocker(folder.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StartAtLoginModel model(XdgAutostartEntry(QStringLiteral("com.vevozozu.app"), QStringLiteral("Vevozozu"),
                                              programPath, blocker.fileName()));
    model.setStartsAtLogin(true);
    EXPECT_FALSE(model.startsAtLogin());
    EXPECT_TRUE(model.notice().contains(blocker.fileName())) << model.notice().toStdString();

    // Without an entry to manage, the model says that it is not available, and the setter leaves
    // the switch off.
    StartAtLoginModel none(std::nullopt);
    EXPECT_FALSE(none.available());
    none.setStartsAtLogin(true);
    EXPECT_FALSE(none.startsAtLogin());
}

// Follows one navigation through section requests, search results, the query and the keyboard.
// Each step starts from what the one before it left, so the order of the steps matters.
TEST_F(PaneTest, navigationSelectsRequestsAndResults)
{
    SettingsNavigation navigation(state().status());
    state().status().setRequestedSettingsSection(SettingsSection::menuBar);
    EXPECT_EQ(navigation.selectedSection(), SettingsSection::theme) << "not on screen: the request waits";
    // Becoming visible is what picks up the waiting request.
    navigation.setContentVisible(true);
    EXPECT_EQ(navigation.selectedSection(), SettingsSection::menuBar);
    // A request is used up when it is taken. Left in place, it could select its section again the
    // next time the content appears.
    EXPECT_FALSE(state().status().requestedSettingsSection());
    state().status().setRequestedSettingsSection(SettingsSection::uninstall);
    EXPECT_EQ(navigation.selectedSection(), SettingsSection::uninstall) << "on screen: taken at once";

    // The spy starts before the first result is chosen, so the count of one covers that choice and
    // its repetition.
    QSignalSpy anchors(&navigation, &SettingsNavigation::requestedSearchAnchorChanged);
    // One result identifier carries two things: the section to select and the place within it to
    // scroll to.
    navigation.chooseSearchResult(QStringLiteral("readNowIdleRestore"));
    EXPECT_EQ(navigation.selectedSection(), SettingsSection::readNowBar);
    EXPECT_EQ(navigation.requestedSearchAnchor(), SettingsSearchTarget::readNowIdleRestore);
    navigation.chooseSearchResult(QStringLiteral("readNowIdleRestore"));
    EXPECT_EQ(anchors.count(), 1) << "the same result twice does not ask to scroll again";
    // The section is the one already selected, yet choosing it by hand still drops the anchor of
    // the earlier search.
    navigation.chooseSection(QStringLiteral("readNowBar"));
    EXPECT_FALSE(navigation.requestedSearchAnchor());
    navigation.chooseSearchResult(QStringLiteral("ReadNowBarTheme"));
    EXPECT_EQ(navigation.selectedSection(), SettingsSection::readNowBar) << "no such target";

    // Two rules meet on a query of blanks: whether results show depends on the text without its
    // blanks, while the clear button depends on the raw text, so that blanks can be removed too.
    navigation.setSearchQuery(QStringLiteral(" \n"));
    EXPECT_FALSE(navigation.showsSearchResults());
    EXPECT_TRUE(navigation.showsClearButton());
    // The first Escape finds a query to clear and reports the key as handled. The second finds
    // nothing and reports it as not handled.
    EXPECT_TRUE(navigation.escapePressed());
    EXPECT_FALSE(navigation.escapePressed());
    navigation.setSearchQuery(QStringLiteral("theme"));
    const QVariantList results = navigation.searchResults();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].toMap()[QStringLiteral("path")].toString(), QStringLiteral("Theme"))
        << "the section is named once";

    // Only Control+F with no further modifier is claimed. The three refused presses must not ask
    // for focus either, which is why the count stays at one.
    QSignalSpy focus(&navigation, &SettingsNavigation::focusSearchRequested);
    EXPECT_TRUE(navigation.handleKeyPress(Qt::Key_F, Qt::ControlModifier));
    EXPECT_FALSE(navigation.handleKeyPress(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(navigation.handleKeyPress(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(navigation.handleKeyPress(Qt::Key_G, Qt::ControlModifier));
    EXPECT_EQ(focus.count(), 1);
}

// Runs the dialog twice over the same cache, first cancelled and then confirmed. The stored policy
// starts at 2 GB and may change only in the second round.
TEST_F(PaneTest, theReplayAudioConfirmationAppliesOrDropsThePendingPolicy)
{
    ReplayAudioStorageConfirmation confirmation(SpeechStorageSettings::ReplayAudioStorage::of(state()));
    ReplayCache& cache = state().replayCache();
    PlaylistAudioCacheStatus status;
    // Sizes are shown in decimal units: 1,200,000,000 bytes divided by 1,000,000,000 is the "1.2
    // GB" expected in the message below.
    status.usedBytes = 1'200'000'000;
    cache.setPlaylistAudioCacheStatus(status);
    EXPECT_FALSE(confirmation.isPresented());
    EXPECT_TRUE(confirmation.message().isEmpty());
    confirmation.confirm(); // nothing pending: nothing happens
    EXPECT_EQ(cache.playlistAudioCachePolicy(), PlaylistAudioCachePolicy::twoGigabytes);

    // A pending policy is all it takes to present the dialog, and its texts are derived from that
    // policy. The policy in force stays untouched until confirm.
    cache.setPendingPlaylistAudioCachePolicy(PlaylistAudioCachePolicy::disabled);
    EXPECT_TRUE(confirmation.isPresented());
    EXPECT_EQ(confirmation.title(), QStringLiteral("Delete Saved Replay Audio?"));
    EXPECT_EQ(confirmation.destructiveButtonTitle(), QStringLiteral("Delete Saved Audio"));
    EXPECT_EQ(
        confirmation.message(),
        QStringLiteral("Changing Replay Audio Storage to Don't Save Replay Audio will delete 1.2 GB of saved "
                       "replay audio. Your Playlist text and entries will remain. Audio currently being "
                       "played is protected until playback ends. Future replay audio can be generated "
                       "again, but it will not be retained."));
    // Cancel clears the pending policy, which also takes the dialog away, and leaves the limit at
    // 2 GB.
    confirmation.cancel();
    EXPECT_FALSE(cache.pendingPlaylistAudioCachePolicy());
    EXPECT_EQ(cache.playlistAudioCachePolicy(), PlaylistAudioCachePolicy::twoGigabytes);

    cache.setPendingPlaylistAudioCachePolicy(PlaylistAudioCachePolicy::fiveGigabytes);
    EXPECT_EQ(confirmation.title(), QStringLiteral("Reduce Replay Audio Storage?"));
    EXPECT_EQ(confirmation.destructiveButtonTitle(), QStringLiteral("Apply Lower Limit"));
    EXPECT_TRUE(confirmation.message().startsWith(QStringLiteral(
        "Changing Replay Audio Storage to 5 GB may remove older inactive saved replay audio")));
    // Confirm does four things that are checked in turn: it applies the policy, clears the pending
    // one, stores the raw name in the defaults and reports the new limit in the status line.
    confirmation.confirm();
    EXPECT_EQ(cache.playlistAudioCachePolicy(), PlaylistAudioCachePolicy::fiveGigabytes);
    EXPECT_FALSE(cache.pendingPlaylistAudioCachePolicy());
    EXPECT_EQ(defaults->stringValue(QStringLiteral("playlistAudioCachePolicy")),
              QStringLiteral("fiveGigabytes"));
    EXPECT_EQ(state().status().interactionStatus(),
              QStringLiteral("Playlist replay audio storage set to 5 GB."));
}

// A draft as typed and the delay in seconds it stands for; no delay means the draft cannot be read
// as a whole number.
struct DraftCase {
    const char* draft;
    std::optional<double> delay;
};

TEST(AutoMiniDelayDraft, wholeNumbersWithinOneToThreeHundredOrNothing)
{
    // Readable numbers are brought into the range: 0 and -5 become 1, and 301 becomes 300. Blanks
    // around the number are ignored, but a blank inside it, as in "1 2", makes it unreadable. The
    // last draft has twenty digits and exceeds even a 64-bit integer, so it gives nothing and not
    // 300.
    const DraftCase cases[] = {{"0", 1},
                               {"-5", 1},
                               {"1", 1},
                               {"301", 300},
                               {" 45 ", 45},
                               {"+7", 7},
                               {"", {}},
                               {"   ", {}},
                               {"12.5", {}},
                               {"twelve", {}},
                               {"1 2", {}},
                               {"-", {}},
                               {"99999999999999999999", {}}};
    for (const DraftCase& c : cases)
        EXPECT_EQ(PlayerAppearancePaneModel::autoMiniDelayFromDraft(QString::fromLatin1(c.draft)), c.delay)
            << c.draft;
    // The other direction, from a stored delay to the field's text, has to cope with any double.
    // Not-a-number falls back to the default of 10, 0.2 ends at the minimum of 1, and 44.6 is
    // rounded to 45.
    EXPECT_EQ(PlayerAppearancePaneModel::autoMiniDelayDraftText(qQNaN()), QStringLiteral("10"));
    EXPECT_EQ(PlayerAppearancePaneModel::autoMiniDelayDraftText(0.2), QStringLiteral("1"));
    EXPECT_EQ(PlayerAppearancePaneModel::autoMiniDelayDraftText(44.6), QStringLiteral("45"));
}

// The availability of the automatic Mini Strip and of idle restore depends on the default view,
// and that of the finish strength on the outer style. The steps build on each other's stored
// values.
TEST_F(PaneTest, playerAppearanceFollowsTheDefaultViewAndTheFinish)
{
    PlayerAppearancePaneModel pane(state());
    EXPECT_EQ(pane.autoMiniDelayCaption(), QString::fromUtf8("10 seconds \u00B7 Default"));
    // Commit returns the text the field should show next: the accepted number or, for an
    // unreadable draft, the value still stored.
    EXPECT_EQ(pane.commitAutoMiniDelay(QStringLiteral("45")), QStringLiteral("45"));
    EXPECT_EQ(pane.autoMiniDelayCaption(), QString::fromUtf8("45 seconds \u00B7 Default: 10 seconds"));
    EXPECT_EQ(pane.commitAutoMiniDelay(QStringLiteral("soon")), QStringLiteral("45")) << "unreadable: kept";

    // Switched on first, so that the refusals below can come only from the default view and not
    // from this preference being off.
    pane.setAutoMini(true);
    pane.setDefaultSize(QStringLiteral("hugeReading"));
    EXPECT_FALSE(pane.idleRestoreEnabled());
    EXPECT_EQ(pane.idleRestoreExplanation(),
              QStringLiteral("Unavailable while Diva Vazovud View is the default view because only an "
                             "automatically collapsed Mini Strip can be restored."));
    // With this view the automatic Mini Strip itself is unavailable, whereas the view before it is
    // checked only for idle restore.
    pane.setDefaultSize(QStringLiteral("iconPill"));
    EXPECT_FALSE(pane.isAutoMiniEffectivelyEnabled());
    EXPECT_FALSE(pane.autoMiniAvailable());
    // This call has to be ignored: were it stored, the choice made earlier would be lost and the
    // return to the Mini Strip below would find it off.
    pane.setAutoMini(false);
    EXPECT_TRUE(state().look().readNowOverlayAutoMiniEnabled())
        << "dropped while the Icon Pill is the default";
    EXPECT_EQ(pane.autoMiniDelayExplanation(),
              QStringLiteral("Unavailable while Icon Pill is the default view."));
    // Nothing sets the preference again here. The effective value is worked out from the stored
    // choice and the current default view, so changing the view is enough.
    pane.setDefaultSize(QStringLiteral("miniStrip"));
    EXPECT_TRUE(pane.isAutoMiniEffectivelyEnabled()) << "the stored choice is back";
    EXPECT_TRUE(pane.idleRestoreEnabled());
    EXPECT_EQ(pane.idleRestoreExplanation(),
              QStringLiteral("Restores the configured default size as soon as the pointer returns to an "
                             "automatically idled bar."));

    // The plain style switches the strength control off and its explanation says why; choosing
    // another style makes the control usable again.
    pane.setOuterStyle(QStringLiteral("plain"));
    EXPECT_FALSE(pane.finishStrengthEnabled());
    EXPECT_TRUE(pane.finishStrengthExplanation().startsWith(QStringLiteral("Plain has no lighting")));
    pane.setOuterStyle(QStringLiteral("glass"));
    EXPECT_TRUE(pane.finishStrengthEnabled());
    EXPECT_TRUE(pane.finishExplanation().endsWith(
        QStringLiteral("Adds the most defined depth and a crisp inner rim.")));

    // The lists are compared with their order, which is the order in which the options are
    // offered. The values are the raw names that the setters take, such as "plain" and "glass"
    // above.
    QStringList outline, experimental, finish;
    for (const QVariant& o : PlayerAppearancePaneModel::outlineOptions())
        outline << o.toMap()[QStringLiteral("value")].toString();
    for (const QVariant& o : PlayerAppearancePaneModel::outlineExperimentalOptions())
        experimental << o.toMap()[QStringLiteral("value")].toString();
    for (const QVariant& o : PlayerAppearancePaneModel::finishOptions())
        finish << o.toMap()[QStringLiteral("value")].toString();
    EXPECT_EQ(outline, (QStringList{"standard", "medium", "thick", "heavy"}));
    EXPECT_EQ(experimental, (QStringList{"quiet", "none"}));
    EXPECT_EQ(finish, (QStringList{"plain", "satin", "sheenDiffused", "depth", "glassFineRim", "glass"}));
    // The default option is marked in its title, so the mark belongs to the displayed text and
    // never to the value.
    EXPECT_EQ(PlayerAppearancePaneModel::outlineOptions()[0].toMap()[QStringLiteral("title")].toString(),
              QString::fromUtf8("Standard \u00B7 Default"));
}

// Covers how the idle minutes react to the unload mode, and which storage notes show for a given
// cache status and policy.
TEST_F(PaneTest, playbackStorageMinutesCaptionModesAndNotes)
{
    PlaybackStoragePaneModel pane(state(), state().services().playbackStatisticsRecorder);
    EXPECT_EQ(pane.idleMinutesCaption(), QString::fromUtf8("15 minutes \u00B7 Default"));
    // Negative minutes are raised to zero and not refused.
    pane.setIdleMinutes(-3);
    EXPECT_EQ(pane.idleMinutes(), 0);
    pane.setIdleMinutes(1);
    EXPECT_EQ(pane.idleMinutesCaption(), QString::fromUtf8("1 minutes \u00B7 Default: 15 minutes"));
    // The mode is already this one at this point. Choosing it again must not reset the minutes to
    // the default, or a repeated selection would discard the 1 set above.
    pane.setIdleUnloadMode(QStringLiteral("afterMinutes"));
    EXPECT_EQ(pane.idleMinutes(), 1) << "already after minutes: kept";
    // Switching to never hides the minutes and gives up the 1 that was set: the value reads as the
    // default of 15.
    pane.setIdleUnloadMode(QStringLiteral("never"));
    EXPECT_FALSE(pane.showsIdleMinutes());
    EXPECT_EQ(pane.idleMinutes(), 15);
    // Coming back does not recover the earlier 1 either; the minutes start again from 15.
    pane.setIdleUnloadMode(QStringLiteral("afterMinutes"));
    EXPECT_EQ(pane.idleMinutes(), 15) << "coming from never";
    pane.setMemoryPressureMode(QStringLiteral("off"));
    EXPECT_EQ(pane.memoryPressureMode(), QStringLiteral("off"));

    PlaylistAudioCacheStatus status;
    // Only the protection flag is set. The free space stays unknown, so its line has to be empty
    // and must not show a made-up amount.
    status.lowDiskProtectionActive = true;
    state().replayCache().setPlaylistAudioCacheStatus(status);
    EXPECT_TRUE(pane.freeSpaceLine().isEmpty()) << "free space not known";
    EXPECT_TRUE(pane.showsLowDiskWarning());
    // The flag in the status is still set, so it is the policy alone that silences the warning
    // here.
    state().replayCache().setPlaylistAudioCachePolicy(PlaylistAudioCachePolicy::disabled);
    EXPECT_FALSE(pane.showsLowDiskWarning()) << "off: only the temporary-output note";
    EXPECT_FALSE(pane.temporaryOutputNote().isEmpty());
}

// The pane's switch is the statistics' own: on at once, off once the state's loop has written what the
// recorder held, with the preference and the status line following.
TEST_F(PaneTest, playbackStorageStatisticsSwitch)
{
    PlaybackStoragePaneModel pane(state(), state().services().playbackStatisticsRecorder);
    ASSERT_TRUE(pane.statisticsTracking());
    pane.setStatisticsTracking(false);
    // Switching off finishes on the state's loop, which moves only when the test drives it.
    // Without this call the checks below would run before the recorder's data is written and the
    // switch has followed.
    executor.runUntilIdle();
    EXPECT_FALSE(pane.statisticsTracking());
    EXPECT_FALSE(state().statistics().playbackStatisticsTrackingEnabled());
    EXPECT_EQ(state().status().interactionStatus(), AppStatePlaybackStatistics::trackingDisabledStatus);
    // Switching on needs no turn of the loop: the switch and the status line are checked right
    // after the call.
    pane.setStatisticsTracking(true);
    EXPECT_TRUE(pane.statisticsTracking());
    EXPECT_EQ(state().status().interactionStatus(), AppStatePlaybackStatistics::trackingEnabledStatus);
}

// Covers the rule editor, the preview indicator and the reader helper's behaviours in one pane.
// The editor's fields keep their text from step to step.
TEST_F(PaneTest, textProcessingEditorRulesAndReaderHelperBehaviours)
{
    TextProcessingPaneModel pane(state(),
                                 std::make_shared<VoicePreviews>(
                                     VoicePreviews::Dependencies::fromServices(state().services(), state())));
    EXPECT_EQ(TextProcessingPaneModel::emptyRulesText(),
              QStringLiteral("No pronunciation overrides saved for this speech engine yet."));
    EXPECT_FALSE(pane.hasEditorInput());
    // Blanks alone do not count as input. They stay in the field, which matters for the test and
    // save checks below.
    pane.setWrittenText(QStringLiteral("  "));
    EXPECT_FALSE(pane.hasEditorInput());
    // One filled field is enough to count as input, but each test button looks at its own field:
    // the original is still blank, so only the substitution can be tested.
    pane.setSpokenSubstitution(QStringLiteral("x"));
    EXPECT_TRUE(pane.hasEditorInput());
    EXPECT_FALSE(pane.canTestOriginal());
    EXPECT_TRUE(pane.canTestSubstitution());
    // The written text is still two blanks, so saving is refused with an explanation and no rule
    // is added.
    pane.saveRule();
    EXPECT_EQ(pane.pronunciationStatus(),
              QStringLiteral("Add both the written text and the spoken substitution before saving."));
    EXPECT_TRUE(pane.rules().isEmpty());
    // The substitution still has its text; the running preview is the only reason why it cannot be
    // tested now.
    state().pronunciation().setIsPlayingPronunciationPreview(true);
    EXPECT_FALSE(pane.canTestSubstitution()) << "not while a preview plays";
    // The indicator follows the operation state, which is set apart from the playing flag above.
    // In progress gives a message and the progress mark, and failed changes the tone.
    state().pronunciation().setPronunciationPreviewOperationState(
        PronunciationPreviewOperationState::inProgress);
    EXPECT_EQ(pane.previewIndicator()[QStringLiteral("message")].toString(),
              QStringLiteral("Playing pronunciation preview..."));
    EXPECT_TRUE(pane.previewIndicator()[QStringLiteral("progressing")].toBool());
    state().pronunciation().setPronunciationPreviewOperationState(PronunciationPreviewOperationState::failed);
    EXPECT_EQ(pane.previewIndicator()[QStringLiteral("tone")].toString(), QStringLiteral("failure"));

    // Master off: the behaviours keep their values, their replacement field is off.
    pane.setReaderHelperEnabled(false);
    QVariantList behaviors = pane.behaviors();
    // Stops the test here if the number is wrong, because the URL behaviour is read by its
    // position, 4, right after.
    ASSERT_EQ(behaviors.size(), 5);
    const QVariantMap url = behaviors[4].toMap();
    EXPECT_EQ(url[QStringLiteral("target")].toString(), QStringLiteral("readerHelperURL"));
    EXPECT_EQ(url[QStringLiteral("replacementText")].toString(), QStringLiteral("URL shown"));
    EXPECT_FALSE(url[QStringLiteral("replacementEnabled")].toBool());
    pane.setReaderHelperEnabled(true);
    // The replacement field needs both switches. The check above had the master off, and this one
    // has the master on and the behaviour's own switch off.
    pane.setBehaviorEnabled(QStringLiteral("remove-url-and-replace"), false);
    EXPECT_FALSE(pane.behaviors()[4].toMap()[QStringLiteral("replacementEnabled")].toBool());

    // A behaviour the profile has no assignment for gets no block.
    auto assignments = state().readerHelper().readerHelperAssignments();
    // The assignments are edited in a local copy, so the removal takes effect only when the list
    // is set again. Five behaviours less this one leaves the four expected below.
    assignments.removeIf([](const auto& a) { return a.behaviorID == u"strip-emojis-and-text"; });
    state().readerHelper().setReaderHelperAssignments(assignments);
    EXPECT_EQ(pane.behaviors().size(), 4);
}

// Goes through the helper's health states and checks the indicator and the actions the pane offers
// for each, then the effect of the switch itself.
TEST_F(PaneTest, theHelpersHealthAndItsRepairActions)
{
    KeyboardShortcutsPaneModel pane(shortcuts(), ClosedAppShortcutControl::Targets::of(state()), {},
                                    state().services().privacyAccess->sessionType(),
                                    {state().services().shortcutHelperLaunchAgentManager,
                                     state().services().distributedNotificationCenter});
    // What the pane must show for one health state: the indicator's symbol and tone, whether
    // repair actions are offered, and whether the approval help appears.
    struct Row {
        ShortcutHelperHealth health;
        const char* symbol;
        const char* tone;
        bool repairs;
        bool approval;
    };
    // Neutral and success rows offer no repair, while warning and failure rows do. The approval
    // help belongs to a single state, so the other two warnings must not show it.
    const Row rows[] = {
        {ShortcutHelperHealth::disabled(), "minus.circle", "neutral", false, false},
        {ShortcutHelperHealth::checking(), "arrow.triangle.2.circlepath", "neutral", false, false},
        {ShortcutHelperHealth::healthy(), "checkmark.circle.fill", "success", false, false},
        {ShortcutHelperHealth::requiresApproval(), "exclamationmark.triangle.fill", "warning", true, true},
        {ShortcutHelperHealth::serviceNotDiscovered(), "exclamationmark.triangle.fill", "warning", true,
         false},
        {ShortcutHelperHealth::helperStopped(), "exclamationmark.triangle.fill", "warning", true, false},
        {ShortcutHelperHealth::helperMissing(QUrl()), "xmark.octagon.fill", "failure", true, false},
        {ShortcutHelperHealth::launchFailure(QStringLiteral("no")), "xmark.octagon.fill", "failure", true,
         false},
    };
    // The switch has to be on for the table to mean anything: with it off, repair actions are
    // hidden for every health.
    state().shortcuts().setClosedAppShortcutsEnabled(true);
    for (const Row& row : rows) {
        // The health is put straight into the state, so each condition can be shown without
        // bringing a real helper into it.
        state().shortcuts().setClosedAppShortcutsHealth(row.health);
        const QVariantMap indicator = pane.healthIndicator();
        EXPECT_EQ(indicator[QStringLiteral("symbol")].toString(), QString::fromLatin1(row.symbol))
            << row.symbol;
        EXPECT_EQ(indicator[QStringLiteral("tone")].toString(), QString::fromLatin1(row.tone));
        EXPECT_EQ(pane.showsRepairActions(), row.repairs) << row.symbol;
        EXPECT_EQ(pane.showsApprovalHelp(), row.approval) << row.symbol;
    }
    // The last row left a launch failure behind, which offers repair while the switch is on. The
    // result below therefore comes from the switch alone.
    state().shortcuts().setClosedAppShortcutsEnabled(false);
    EXPECT_FALSE(pane.showsRepairActions()) << "off: no actions whatever the health";
    // The number of steps is asserted before the first one is read, so a missing list ends the
    // test and does not cause an index error.
    ASSERT_EQ(pane.approvalSteps().size(), 3);
    EXPECT_EQ(pane.approvalSteps()[0], QStringLiteral("1. Open your desktop's Settings."));
    EXPECT_EQ(
        pane.approvalHelpIntro(),
        QStringLiteral("This lets the small local helper wait for your shortcuts while Vevozozu is closed."));
    EXPECT_EQ(pane.editor().kinds().size(), 2);
}

TEST_F(PaneTest, supportAndUpdatesTexts)
{
    // Set before the controller and the pane exist. The explanation is a constant property that
    // names the feed's host, here "updates.example.org" without the scheme and the path.
    defaults->setString(QStringLiteral("updateFeedURL"),
                        QStringLiteral("https://updates.example.org/releases.json"));
    auto engine = std::make_unique<testing::FakeUpdateEngine>();
    // The controller takes ownership of the engine below. This pointer is kept only to read the
    // count of checks, and it is valid for as long as the controller holds the engine.
    testing::FakeUpdateEngine* fake = engine.get();
    // Declared before the pane because the pane keeps a plain reference to it; locals are
    // destroyed in reverse order, so the controller outlives the pane.
    AppUpdateController updates(std::move(engine));
    updates.start();
    int onboarding = 0;
    // The last argument, the flush of capture writes, is left out and stays empty. Nothing in this
    // test saves a support package.
    SupportAdvancedPaneModel pane(
        state(), updates, [&onboarding] { ++onboarding; }, state().services().supportCaptureStore,
        std::make_shared<SupportCaptureSwitch>(state().services().supportCaptureStore),
        state().services().saveFilePanel);
    EXPECT_TRUE(pane.hasUpdateEngine());
    EXPECT_TRUE(pane.updatesExplanation().startsWith(
        QStringLiteral("Vevozozu checks our download server (updates.example.org) once a day")));
    EXPECT_EQ(pane.lastCheckedText(), QStringLiteral("Last checked: never"));
    pane.checkNow();
    EXPECT_EQ(fake->checks, 0) << "the updater cannot check yet";
    pane.setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(pane.automaticallyChecksForUpdates()) << "what the updater holds afterwards";
    pane.showWelcomeAndSetup();
    EXPECT_EQ(onboarding, 1);
    // The switch has to reach the stored preference, not only the pane's own property.
    pane.setSupportCaptureEnabled(true);
    EXPECT_EQ(defaults->boolValue(QStringLiteral("supportCaptureEnabled")), true);
}

TEST_F(PaneTest, permissionsAndMenuBarTexts)
{
    // Raw names are matched with their case: "granted" is a state, while "Granted" gives no value
    // and no default either.
    EXPECT_EQ(screenRecordingPermissionStateFromRawValue(QStringLiteral("granted")),
              ScreenRecordingPermissionState::granted);
    EXPECT_EQ(screenRecordingPermissionStateFromRawValue(QStringLiteral("Granted")), std::nullopt);
    EXPECT_EQ(rawValue(ScreenRecordingPermissionState::notGranted), QStringLiteral("notGranted"));
    PermissionsPaneModel permissions(state().permissions(), state().status(),
                                     state().services().privacyAccess,
                                     state().services().permissionGuidancePresenter);
    EXPECT_TRUE(permissions.screenRecordingExplanation().startsWith(
        QStringLiteral("Vevozozu requests Screen Recording only when you use OCR Capture")));
    // The same pane is asked again after the state changes, so the explanation has to be derived
    // on each call and not kept from construction.
    state().permissions().setScreenRecordingPermissionState(ScreenRecordingPermissionState::granted);
    EXPECT_TRUE(permissions.screenRecordingExplanation().startsWith(
        QStringLiteral("Vevozozu can capture screen regions for OCR Capture.")));

    MenuBarPaneModel menuBar(state());
    EXPECT_EQ(menuBar.selectedIconTitle(), QString::fromUtf8("Waveform & Person \u00B7 Default"));
    EXPECT_EQ(menuBar.selectedColorTitle(), QString::fromUtf8("Follow Desktop \u00B7 Default"));
    // A marker text, so that a status line left alone can be told from one that was written again.
    state().status().setInteractionStatus(QStringLiteral("before"));
    menuBar.setIcon(QStringLiteral("waveformAndPerson"));
    EXPECT_EQ(state().status().interactionStatus(), QStringLiteral("before"))
        << "the current icon: nothing said";
    // The setter takes the raw name, and the status line shows the title: "darkPurple" is reported
    // as "Dark Purple".
    menuBar.setColor(QStringLiteral("darkPurple"));
    EXPECT_EQ(state().status().interactionStatus(), QStringLiteral("Tray icon color set to Dark Purple."));
    // The numbers of options are fixed here, so adding or removing an icon or a colour means
    // changing these lines as well.
    EXPECT_EQ(MenuBarPaneModel::iconOptions().size(), 7);
    EXPECT_EQ(MenuBarPaneModel::colorOptions().size(), 10);
}

} // namespace
} // namespace vz::test
