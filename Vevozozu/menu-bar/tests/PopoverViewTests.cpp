/*
 * Drives the menu bar popover through a shared fixture and checks what its items show, which rows
 * are enabled and what a click or a key sets off. A test puts values into `state` or the fixture's
 * other members, opens the popover, looks items up by name and reads their properties. State
 * changed while the popover is open is followed by settle() before the items are read again, so
 * the order of set, settle and read matters. A global list and a message handler near the middle
 * collect Qt warnings for the test that looks for binding loops.
 */
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"

#include "Vevozozu/menu-bar/tests/PopoverFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJSValue>
#include <functional>

#include "platform/preferences/PreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <map>

namespace vz {
namespace {

using Popover = testing::PopoverFixture;

TEST_F(Popover, MainStackShowsEveryRowAndReadClipboardReachesTheReadActionAfterTheClose)
{
    open();
    // Each name is joined to "menuBarRow." for the lookup and streamed on failure, so the output
    // tells which row is missing.
    for (const char* action : {"readSelection", "ocrCapture", "bookReading", "readURL", "readClipboard",
                               "showMiniStrip", "showIconPill", "openWorkspace", "playlist",
                               "playbackStatistics", "experiments", "openSettings", "quitApplication"})
        EXPECT_TRUE(item(QStringLiteral("menuBarRow.") + QLatin1String(action))) << action;
    EXPECT_EQ(item(QStringLiteral("menuBarHeaderTitle"))->property("text").toString(), "Vevozozu");
    EXPECT_EQ(item(QStringLiteral("menuBarRowTitle.readURL"))->property("text").toString(), "Read URL…");
    EXPECT_TRUE(item(QStringLiteral("readNowMiniStrip")));
    // The read column is named as the onboarding and the getting-started page name these actions.
    QStringList columns;
    // The titles are gathered in the order findItems returns them and compared as a list, so a
    // changed order fails just as a changed title does.
    for (QQuickItem* title :
         vz::testing::findItems(popover().window().contentItem(), QStringLiteral("menuBarColumnTitle")))
        columns << title->property("text").toString();
    EXPECT_EQ(columns, (QStringList{"ZERO ZOV ACTIONS", "PLAYER", "WORKSPACE"}));
    EXPECT_FALSE(controller->keyboardNavigation().items().empty());
    // Either the assigned shortcut or the segment that sets one.
    EXPECT_NE(item(QStringLiteral("menuBarSetShortcut.readSelection"))->isVisible(),
              item(QStringLiteral("menuBarRowShortcut.readSelection"))->isVisible());

    click(QStringLiteral("menuBarRowButton.readClipboard"));
    // The whole log is compared: an action that ran twice, or one logged with another source than
    // menuBar, fails here.
    EXPECT_EQ(log, (std::vector<std::string>{"readClipboard menuBar"}));
    EXPECT_FALSE(controller->isPopoverShown());
}

// What starts a read from the keyboard, said by the header and the guidance under the actions, on a desktop
// with global shortcuts, one whose keyboard settings bind commands, and a compositor without settings.
TEST_F(Popover, TheHeaderAndTheGuidanceSayWhatStartsAReadOnThisDesktop)
{
    // instructionHas is empty in the first case because the branch for global shortcuts does not
    // read it. The GNOME text names "Settings > Keyboard", yet its last flag is false: the search
    // for "keyboard settings" is case-sensitive and wants the words in that order.
    const struct {
        const char* name;
        bool globalShortcuts;
        QString desktop;
        const char* instructionHas;
        bool namesKeyboardSettings;
    } cases[] = {
        {"global shortcuts", true, QStringLiteral("GNOME"), "", false},
        {"GNOME without them", false, QStringLiteral("GNOME"), "Settings > Keyboard > Keyboard Shortcuts",
         false},
        {"Xfce without them", false, QStringLiteral("XFCE"), "the desktop\u2019s keyboard settings", true},
        {"sway", false, QStringLiteral("sway"), "bindsym Ctrl+Shift+r exec vevozozu --read-selection", false},
        {"an unknown desktop", false, QString(), "compositor or window manager", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same state serves all five passes. Each pass sets the status line, the shortcut flag
        // and the desktop before opening, so nothing is carried over from the case before.
        state.status().setPlaybackStatus(StatusTexts::initialPlaybackStatus);
        state.shortcuts().setGlobalShortcutsAvailable(c.globalShortcuts);
        state.shortcuts().setCurrentDesktop(c.desktop);
        open();
        // Read once after opening and compared below in both branches. The strip's text is
        // optional, and a missing one counts as an empty string in the comparison.
        const QString header = item(QStringLiteral("menuBarHeaderStatus"))->property("text").toString();
        // The mini strip above the actions shows the same first line when nothing is read.
        EXPECT_EQ(menuBarMiniStripFallbackText(state).value_or(QString()), header);
        // The guidance item has to exist on every desktop, even with global shortcuts; what
        // differs is whether it is visible.
        QQuickItem* guidance = item(QStringLiteral("desktopShortcutGuidance"));
        ASSERT_TRUE(guidance);
        EXPECT_EQ(guidance->isVisible(), !c.globalShortcuts);
        // With global shortcuts one visible item of the two is enough for a row. Without them both
        // have to be hidden, since either one would make the left side true.
        for (const char* action : {"readSelection", "ocrCapture"})
            EXPECT_EQ(item(QStringLiteral("menuBarSetShortcut.") + QLatin1String(action))->isVisible() ||
                          item(QStringLiteral("menuBarRowShortcut.") + QLatin1String(action))->isVisible(),
                      c.globalShortcuts)
                << action;
        if (c.globalShortcuts) {
            EXPECT_EQ(header, StatusTexts::initialPlaybackStatus);
        } else {
            // With no global shortcuts the header must not speak of a shortcut at all; it gives
            // the command to run instead.
            EXPECT_FALSE(header.contains(QStringLiteral("shortcut"))) << header.toStdString();
            EXPECT_TRUE(header.contains(QStringLiteral("vevozozu --read-selection"))) << header.toStdString();
            const QString instruction =
                item(QStringLiteral("desktopShortcutGuidanceInstruction"))->property("text").toString();
            // The Xfce text holds a curly apostrophe, so the expected part is decoded as UTF-8
            // before it is searched for.
            EXPECT_TRUE(instruction.contains(QString::fromUtf8(c.instructionHas)))
                << instruction.toStdString();
            EXPECT_EQ(instruction.contains(QStringLiteral("keyboard settings")), c.namesKeyboardSettings)
                << instruction.toStdString();
            // The commands can be selected and copied.
            QQuickItem* commands = item(QStringLiteral("desktopShortcutGuidanceCommands"));
            // One command per line, in this order; the copy button below has to put exactly this
            // text on the clipboard.
            EXPECT_EQ(commands->property("text").toString(),
                      "vevozozu --read-selection\nvevozozu --read-clipboard\nvevozozu --capture-text");
            EXPECT_TRUE(commands->property("readOnly").toBool());
            EXPECT_TRUE(commands->property("selectByMouse").toBool());
            // Four of the five passes copy the same text. Without clearing first, a copy left by
            // an earlier pass would let a dead button pass.
            QGuiApplication::clipboard()->clear();
            click(QStringLiteral("desktopShortcutGuidanceCopy"));
            EXPECT_EQ(QGuiApplication::clipboard()->text(), commands->property("text").toString());
        }
        // Closed at the end of each pass, so that the next open() shows the popover afresh with
        // the next desktop's values.
        controller->closePopover();
        settle();
    }
}

TEST_F(Popover, TheKeyboardReachesASentenceStepOnlyWhereTheReadCanStep)
{
    // Set before opening: the read can step forward, and nothing here lets it step back or go to
    // another playlist item.
    stepsForward = true;
    open();
    std::map<MenuBarPopoverAction, bool> enabled;
    // Collected by action so that single steps can be looked up. The at() calls below throw for an
    // action that is not in the list, so a step that is left out is told apart from one that is
    // listed but disabled.
    for (const auto& navigationItem : controller->keyboardNavigation().items())
        enabled[navigationItem.action] = navigationItem.isEnabled;
    EXPECT_TRUE(enabled.at(MenuBarPopoverAction::nextSentence));
    EXPECT_FALSE(enabled.at(MenuBarPopoverAction::previousSentence));
    EXPECT_FALSE(enabled.at(MenuBarPopoverAction::nextPlaylistItem));
}

TEST_F(Popover, WhileOCRRunsItsRowSaysSoAndTheBusyRowsAreDisabled)
{
    state.capture().setIsPerformingOCR(true);
    open();
    EXPECT_EQ(item(QStringLiteral("menuBarRowTitle.ocrCapture"))->property("text").toString(),
              "Capturing OCR...");
    // The row's isDisabled and its button's enabled are separate properties with opposite senses,
    // so both are checked for the running capture.
    EXPECT_TRUE(item(QStringLiteral("menuBarRow.ocrCapture"))->property("isDisabled").toBool());
    EXPECT_FALSE(item(QStringLiteral("menuBarRowButton.ocrCapture"))->property("enabled").toBool());
    EXPECT_FALSE(item(QStringLiteral("menuBarRowButton.bookReading"))->property("enabled").toBool());
    // A running capture blocks itself and book reading; reading a selection or the clipboard stays
    // possible.
    EXPECT_TRUE(item(QStringLiteral("menuBarRowButton.readSelection"))->property("enabled").toBool());
    EXPECT_TRUE(item(QStringLiteral("menuBarRowButton.readClipboard"))->property("enabled").toBool());
    // The keyboard steps over the disabled rows.
    controller->keyboardNavigation().setSelectedAction(MenuBarPopoverAction::readSelection);
    // One press of Down goes from readSelection to readURL, past ocrCapture and bookReading, which
    // were both found disabled above.
    EXPECT_TRUE(controller->handleKey(Qt::Key_Down, {}));
    EXPECT_EQ(controller->keyboardNavigation().selectedAction(), MenuBarPopoverAction::readURL);
}

// Pocket without an imported voice cannot read: the rows that start a read from a text are disabled and
// the keyboard passes over them (Book / Document Reading keeps its own condition).
TEST_F(Popover, WithPocketSelectedAndNoVoiceTheRowsThatStartAReadAreDisabled)
{
    // Only the engine is changed: the voice ID that is already selected is passed back in.
    state.services().voiceSelection->selectBackend(QString(EngineIdentifier::pocketTTS),
                                                   state.voices().selectedVoiceID());
    // The disabled rows below depend on there being no imported voice, so the test stops here if
    // the fixture ever comes with one.
    ASSERT_TRUE(state.voices().pocketCustomVoices().isEmpty());
    open();
    for (const char* row : {"readSelection", "ocrCapture", "readURL", "readClipboard"})
        EXPECT_FALSE(
            item(QStringLiteral("menuBarRowButton.") + QLatin1String(row))->property("enabled").toBool())
            << row;
    // The navigation list is built straight from the state here, apart from the controller and the
    // drawn rows, so the rule is also checked where the keyboard gets it.
    const auto navigable = menuBarPopoverNavigationItems(menuBarPopoverConditions(state, nullptr));
    for (const auto& entry : navigable)
        if (entry.action == MenuBarPopoverAction::readClipboard ||
            entry.action == MenuBarPopoverAction::readURL)
            EXPECT_FALSE(entry.isEnabled) << int(entry.action);
}

// "Retry" only where reading the same address again can help: not for an http address, an untrusted
// certificate, or as root, where no page loads at all.
TEST_F(Popover, ReadURLPanelShowsEachRefusalAndOffersRetryOnlyWhereItCanHelp)
{
    open();
    click(QStringLiteral("menuBarRowButton.readURL"));
    ASSERT_TRUE(item(QStringLiteral("menuBarReadURLPanel")));
    // With no address typed there is nothing to submit, so the button starts disabled.
    EXPECT_FALSE(item(QStringLiteral("menuBarReadURLSubmit"))->isEnabled());
    // The keys go to the window, not to a certain field. The address arrives only if the panel's
    // field has the focus as soon as the panel is shown, with no click into it.
    for (const char ch : std::string("http://example.com/a"))
        QTest::keyClick(&popover().window(), ch);
    settle();
    EXPECT_EQ(controller->readURLState().address(), "http://example.com/a");
    EXPECT_TRUE(item(QStringLiteral("menuBarReadURLSubmit"))->isEnabled());
    // Return submits like the button. The http address is refused with a message inside the panel,
    // the button keeps the title "Read" and the popover stays open.
    QTest::keyClick(&popover().window(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(item(QStringLiteral("menuBarReadURLMessage"))->isVisible());
    EXPECT_EQ(item(QStringLiteral("menuBarReadURLMessageTitle"))->property("text").toString(),
              "Secure URL Required");
    EXPECT_EQ(item(QStringLiteral("menuBarReadURLSubmit"))->property("title").toString(), "Read");
    EXPECT_TRUE(controller->isPopoverShown());

    // Title and enabled state vary separately: a rejected certificate leaves the button enabled
    // but titled "Read", since it offers no retry, while the root user gets "Read" and a disabled
    // button.
    const struct {
        ReadURLArticleFailure failure;
        const char* title;
        const char* submit;
        bool enabled;
    } shown[] = {
        {ReadURLArticleFailure::certificateRejected, "Certificate Not Trusted", "Read", true},
        {ReadURLArticleFailure::connectionRefused, "Connection Refused", "Retry", true},
        {ReadURLArticleFailure::hostNotFound, "Server Not Found", "Retry", true},
        {ReadURLArticleFailure::navigationFailed, "Couldn’t Load Page", "Retry", true},
        {ReadURLArticleFailure::rootUser, "Can’t Load Pages as Root", "Read", false},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(c.title);
        // The failure is put straight into the status, so each message is checked without a page
        // being loaded.
        state.status().setReadURLFeedback(ReadURLFeedback::failure(c.failure));
        settle();
        EXPECT_EQ(item(QStringLiteral("menuBarReadURLMessageTitle"))->property("text").toString(),
                  QString::fromUtf8(c.title));
        EXPECT_EQ(item(QStringLiteral("menuBarReadURLSubmit"))->property("title").toString(), c.submit);
        EXPECT_EQ(item(QStringLiteral("menuBarReadURLSubmit"))->isEnabled(), c.enabled);
    }

    // Escape leaves the panel for the main stack; it does not close the popover from here.
    QTest::keyClick(&popover().window(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(item(QStringLiteral("menuBarMainStack")));
    EXPECT_TRUE(controller->isPopoverShown());
}

TEST_F(Popover, BookSetupStoresEachChoiceAtOnceAndCancelKeepsIt)
{
    open();
    click(QStringLiteral("menuBarRowButton.bookReading"));
    ASSERT_TRUE(item(QStringLiteral("menuBarBookSetupPanel")));
    // The starting state: one page is selected and the note describes the standard reading order.
    EXPECT_TRUE(item(QStringLiteral("menuBarBookTile.One Page"))->property("selected").toBool());
    EXPECT_EQ(item(QStringLiteral("menuBarBookReadingOrderNote"))->property("text").toString(),
              "Uses the current OCR ordering.");
    // Every choice's title at the panel's one size, none shrunk to fit its tile.
    for (const char* tile :
         {"One Page", "Two Pages", "standard", "experimentalAutomaticLayout", "pageDown", "downArrow"}) {
        // The tile names mix titles such as "One Page" with identifiers such as "pageDown", so a
        // lookup needs the exact spelling of each.
        QQuickItem* at = item(QStringLiteral("menuBarBookTile.") + QLatin1String(tile));
        ASSERT_TRUE(at) << tile;
        QQuickItem* title = nullptr;
        // Searches the tile depth first and keeps the first text item it meets, which is taken as
        // the title. It is a std::function because the lambda has to call itself by name. The
        // class is matched by its name, "QQuickText".
        const std::function<void(QQuickItem*)> find = [&](QQuickItem* i) {
            if (!title && i->inherits("QQuickText"))
                title = i;
            for (QQuickItem* child : i->childItems())
                find(child);
        };
        find(at);
        ASSERT_TRUE(title) << tile;
        // fontInfo gives the font really used to draw the text, so a title shrunk to fit would
        // show here, while the requested font would still say 13.
        EXPECT_EQ(title->property("fontInfo").value<QJSValue>().property("pixelSize").toInt(), 13) << tile;
    }
    click(QStringLiteral("menuBarBookTile.Two Pages"));
    click(QStringLiteral("menuBarBookTile.experimentalAutomaticLayout"));
    EXPECT_EQ(item(QStringLiteral("menuBarBookReadingOrderNote"))->property("text").toString(),
              "Improves normal page order and reads clear two-column pages left column first.");
    // Cancel leaves the panel but undoes nothing: the page layout was stored by the click on its
    // tile, as the preference read below shows.
    click(QStringLiteral("menuBarBookCancel"));
    EXPECT_TRUE(item(QStringLiteral("menuBarMainStack")));
    EXPECT_EQ(state.preferences().standard->stringValue(QStringLiteral("bookReadingPageLayout")),
              "Two Pages");

    // The preference is changed from outside the panel. Opened again, the panel has to show the
    // stored value and not its own last choice, while the reading order, which was not touched,
    // keeps the earlier click.
    state.preferences().standard->setValue(QStringLiteral("bookReadingPageLayout"),
                                           QStringLiteral("One Page"));
    click(QStringLiteral("menuBarRowButton.bookReading"));
    EXPECT_TRUE(item(QStringLiteral("menuBarBookTile.One Page"))->property("selected").toBool());
    EXPECT_TRUE(
        item(QStringLiteral("menuBarBookTile.experimentalAutomaticLayout"))->property("selected").toBool());
}

// A Qt message handler is a plain function without captured data, so it reaches the test's list
// through this pointer. It is null whenever no test is collecting.
QStringList* popoverQmlWarnings = nullptr;
void keepPopoverQmlWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only warnings are kept, and only while a list is set; other messages that arrive while this
    // handler is installed are dropped, not printed.
    if (popoverQmlWarnings && type == QtWarningMsg)
        popoverQmlWarnings->append(message);
}

TEST_F(Popover, GoingToEachScreenAndBackWarnsOfNothing)
{
    QStringList warnings;
    // Set before the handler is installed, so that no warning arrives without a list to go to.
    popoverQmlWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(keepPopoverQmlWarning);
    open();
    click(QStringLiteral("menuBarRowButton.bookReading"));
    // The result is kept in a variable and checked later. An ASSERT here would return early,
    // leaving the handler installed and the global pointer aimed at a list that no longer exists.
    const bool bookSetupShown = item(QStringLiteral("menuBarBookSetupPanel")) != nullptr;
    click(QStringLiteral("menuBarBookCancel"));
    click(QStringLiteral("menuBarRowButton.readURL"));
    const bool readURLShown = item(QStringLiteral("menuBarReadURLPanel")) != nullptr;
    // The earlier handler comes back and the pointer is cleared before anything is checked, so a
    // failing check cannot skip the clean-up.
    qInstallMessageHandler(previous);
    popoverQmlWarnings = nullptr;
    EXPECT_TRUE(bookSetupShown);
    EXPECT_TRUE(readURLShown);
    // Of the collected warnings only those that mention a binding loop count. Comparing with an
    // empty list prints the offending ones on failure.
    EXPECT_EQ(warnings.filter(QStringLiteral("Binding loop")), QStringList());
}

// While new reads are not being saved the header says so, whatever the status line says meanwhile, and
// says it as soon as it is known, the popover open or not.
TEST_F(Popover, WhileThePlaylistIsNotSavedTheHeaderSaysSoAndWhy)
{
    open();
    QQuickItem* notice = item(QStringLiteral("menuBarHeaderPlaylistNotice"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isVisible());

    const QString text = QStringLiteral(
        "New reads are not being saved: the Playlist file could not be opened (the file is damaged).");
    // Both texts are set while the popover is open, so the notice has to appear without a new
    // opening. The later status text must neither replace the notice nor be replaced by it.
    state.playlist().setPlaylistNotSavingNotice(text);
    state.status().setPlaybackStatus(QStringLiteral("Reading the latest clipboard request."));
    settle();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->property("text").toString(), text);
    EXPECT_EQ(item(QStringLiteral("menuBarHeaderStatus"))->property("text").toString(),
              QStringLiteral("Reading the latest clipboard request."));
}

TEST_F(Popover, WithoutTheKokoroWeightsTheHeaderAndTheVoiceSelectorSaySoAndOfferTheVoice)
{
    // First the ordinary case: neither the notice nor the action is visible until the test model
    // is in use.
    open();
    EXPECT_FALSE(item(QStringLiteral("menuBarHeaderVoiceNotice"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("menuBarVoiceAction"))->isVisible());
    controller->closePopover();
    settle();

    state.engines().setSpeaksWithTestModel(true);
    open();
    // This pointer and `action` below are used to the end of the test, which works because the
    // popover is not closed again.
    QQuickItem* notice = item(QStringLiteral("menuBarHeaderVoiceNotice"));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->property("text").toString(), EngineSetup::testModelNotice());
    EXPECT_EQ(item(QStringLiteral("menuBarVoiceName"))->property("text").toString(), "Test tones");
    EXPECT_EQ(item(QStringLiteral("menuBarEngineName"))->property("text").toString(),
              "Kokoro voice not installed");
    EXPECT_FALSE(item(QStringLiteral("menuBarVoiceRating"))->isVisible());
    QQuickItem* action = item(QStringLiteral("menuBarVoiceAction"));
    ASSERT_TRUE(action && action->isVisible());
    EXPECT_EQ(action->property("text").toString(), QStringLiteral("Get the Voice…"));
    // The accessibility text joins the notice and the action's label with a space, so it says what
    // is wrong and what choosing the row does.
    EXPECT_EQ(popover().model().voiceAccessibilityText(), EngineSetup::testModelNotice() + " Get the Voice…");

    // Choosing the row gets the voice; the popover stays to show how it goes.
    click(QStringLiteral("menuBarVoiceSelector"));
    EXPECT_EQ(voiceRequests, 1);
    EXPECT_TRUE(popover().window().isVisible());
    struct Step {
        KokoroVoiceInstall install;
        QString notice, action;
    };
    const QString noNetwork =
        QStringLiteral("The voice could not be downloaded: the model hub (huggingface.co) "
                       "cannot be reached. Check the network connection and try again.");
    // Each phase has its own wording: a progress of 0.42 is shown as "42 %" in both texts,
    // preparing shows no number although its progress is 1, and a failure shows its own message as
    // the notice.
    const Step steps[] = {
        {{KokoroVoiceInstall::Phase::downloading, 0.42, {}},
         "Downloading the Kokoro voice: 42 %. Reads play test tones until it is installed.",
         "42 %"},
        {{KokoroVoiceInstall::Phase::preparing, 1, {}},
         "Preparing the Kokoro voice for the speech service…",
         "Preparing…"},
        {{KokoroVoiceInstall::Phase::failed, 0, noNetwork}, noNetwork, "Try Again"},
    };
    for (const Step& step : steps) {
        state.engines().setKokoroVoiceInstall(step.install);
        settle();
        EXPECT_EQ(notice->property("text").toString(), step.notice);
        EXPECT_EQ(action->property("text").toString(), step.action);
    }
    // Busy, a second choice starts nothing; after a failure it tries again.
    state.engines().setKokoroVoiceInstall({KokoroVoiceInstall::Phase::downloading, 0.5, {}});
    // The count stays at 1 while the download runs and goes to 2 only after the failure below.
    click(QStringLiteral("menuBarVoiceSelector"));
    EXPECT_EQ(voiceRequests, 1);
    state.engines().setKokoroVoiceInstall({KokoroVoiceInstall::Phase::failed, 0, noNetwork});
    click(QStringLiteral("menuBarVoiceSelector"));
    EXPECT_EQ(voiceRequests, 2);
    // Back to the default install state, with the test model still in use. The notice would be
    // visible again, so its absence below comes from the status line saying the same.
    state.engines().setKokoroVoiceInstall({});

    // A status line that says it already (as the start-up's does) is not repeated under it.
    state.status().setPlaybackStatus(EngineSetup::testModelNotice());
    settle();
    EXPECT_EQ(item(QStringLiteral("menuBarHeaderStatus"))->property("text").toString(),
              EngineSetup::testModelNotice());
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(Popover, AFixedThemePaintsItsOwnBackgroundAndTheVoiceSelectorNamesTheVoice)
{
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::hearth);
    open();
    // The expected colour is resolved from the theme's palette with the fixture's system palette,
    // not written as a number, so the check follows a change of the theme's colours.
    const QColor expected = MenuBarPopoverColors::resolve(
                                MenuBarPopoverPalette::forTheme(ReadNowBarTheme::hearth), system.palette())
                                .shellBackground;
    EXPECT_EQ(item(QStringLiteral("menuBarPopoverBackground"))->property("color").value<QColor>(), expected);
    EXPECT_TRUE(popover().model().lightScheme());
    // The name is checked only where the selector is shown.
    if (QQuickItem* selector = item(QStringLiteral("menuBarVoiceSelector"));
        selector && selector->isVisible())
        EXPECT_FALSE(item(QStringLiteral("menuBarVoiceName"))->property("text").toString().isEmpty());
}

TEST_F(Popover, TheVoiceSelectorsTooltipGivesItsHelpLockedOrNot)
{
    // The popover is opened in the first pass and stays open, so in the second the help has to
    // change in place when playback starts.
    for (const auto& [playing, help] :
         {std::pair{false, "Select the default reading voice"},
          std::pair{true, "Pause or stop playback to change voices or engines."}}) {
        SCOPED_TRACE(help);
        state.playback().setIsPlayingAudio(playing);
        if (!controller->isPopoverShown())
            open();
        settle();
        QQuickItem* selector = item(QStringLiteral("menuBarVoiceSelector"));
        ASSERT_TRUE(selector && selector->isVisible());
        // The tip is looked for among the selector's child objects and handled as a plain QObject,
        // through its properties.
        QObject* tip = selector->findChild<QObject*>(QStringLiteral("menuBarVoiceHelp"));
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->property("text").toString(), QString::fromUtf8(help));
        // mouseMove takes a position in the window, so the selector's centre is mapped to the
        // scene first.
        const QPointF centre = selector->mapToScene(QPointF(selector->width() / 2, selector->height() / 2));
        QTest::mouseMove(&popover().window(), centre.toPoint());
        settle();
        EXPECT_TRUE(tip->property("visible").toBool());
        // Moves the pointer off to the window's corner, so that the next pass enters the selector
        // anew.
        QTest::mouseMove(&popover().window(), QPoint(2, 2));
        settle();
    }
}

// A theme of fixed colours keeps the popover light on a dark desktop, its tip too; the system-matched one
// follows the desktop.
TEST_F(Popover, OnADarkDesktopAFixedThemeKeepsTheVoiceHelpLight)
{
    // The dark desktop is set before opening, so the popover starts out on it. It is cleared again
    // at the end of the test.
    system.setDarkOverride(true);
    open();
    settle();
    QQuickItem* selector = item(QStringLiteral("menuBarVoiceSelector"));
    ASSERT_TRUE(selector);
    auto* tip = selector->findChild<QObject*>(QStringLiteral("menuBarVoiceHelp"));
    ASSERT_TRUE(tip);
    auto* palette = tip->property("palette").value<QObject*>();
    ASSERT_TRUE(palette);
    // Reads both colours anew on each call, which lets the same palette object be compared before
    // and after a change of theme.
    const auto tipColors = [&] {
        return std::pair{palette->property("toolTipBase").value<QColor>(),
                         palette->property("toolTipText").value<QColor>()};
    };

    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::hearth);
    settle();
    EXPECT_TRUE(popover().model().lightScheme());
    const auto [fixedBase, fixedText] = tipColors();
    // Lightness runs from 0 for black to 1 for white: a nearly white base and dark text, in spite
    // of the dark desktop.
    EXPECT_GT(fixedBase.lightnessF(), 0.9);
    EXPECT_LT(fixedText.lightnessF(), 0.3);

    // The system-matched theme leaves the tip to the desktop's palette.
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::macOSPlain);
    settle();
    EXPECT_FALSE(popover().model().lightScheme());
    // Only a difference from the fixed theme's base is asked for, since the exact colour belongs
    // to the desktop's palette.
    EXPECT_NE(tipColors().first, fixedBase);
    system.setDarkOverride(std::nullopt);
}

// Without a compositing manager the popover's rounded corners would show black: it is drawn square, on an
// opaque base under its border, and rounded again once a manager runs.
TEST_F(Popover, WithoutACompositingManagerThePopoverIsSquareAndOpaque)
{
    compositing.setComposited(false);
    open();
    QQuickItem* background = item(QStringLiteral("menuBarPopoverBackground"));
    ASSERT_TRUE(background);
    // Square corners alone are not enough: the colour also needs full alpha, or whatever lies
    // under the window would show through.
    EXPECT_EQ(background->property("radius").toDouble(), 0);
    EXPECT_EQ(background->property("color").value<QColor>().alpha(), 255);
    // The offscreen grab has no alpha: a transparent corner would read black.
    const QImage drawn = popover().window().grabWindow();
    // Both pixels lie on the top edge. With a radius of 10 the pixel at x = 0 would fall outside
    // the curve and differ from the one at x = 20, which is past it; when square, both are border.
    EXPECT_EQ(drawn.pixelColor(0, 0), drawn.pixelColor(20, 0)) << "the corner is the border's";
    EXPECT_NE(drawn.pixelColor(0, 0), QColor(Qt::black));
    // Changed while the popover is open, so the same background item has to take its radius of 10
    // back without a new opening.
    compositing.setComposited(true);
    settle();
    EXPECT_EQ(background->property("radius").toDouble(), 10);
}

} // namespace
} // namespace vz
