/*
 * Checks the actions of the unified voice picker: opening and closing it, browsing engines, and
 * showing or changing the Kokoro speed. Two engines matter throughout: the selected one, which
 * reads use, and the browsed one, which the picker shows. The speed controls follow the browsed
 * engine, while the gauge follows the selected one. Whether a speed change is accepted depends on
 * the timeline, the paused flag, a voice switch in progress and the item being read, so the tests
 * set these before calling the action. The remaining tests cover the gauge symbol and the speed
 * text.
 */
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/selection/UnifiedVoicePickerActions.h"
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

#include "VoiceStateFixture.h"

namespace vz::test {
namespace {

using namespace VoiceSelection;

const QString pocketID(EngineIdentifier::pocketTTS);

// Kokoro and an installed engine that the catalogue does not know, so its previews are never available.
class PickerActionTest : public VoiceStateTest {
public:
    // The constructor runs before SetUp() and the test body, so the second engine is already in
    // the list when they start.
    PickerActionTest()
    {
        BackendDefinition pocket;
        pocket.id = pocketID;
        pocket.displayName = QStringLiteral("Pocket TTS");
        pocket.assetAccessPolicy = BackendAssetAccessPolicy::installedLocalPackage;
        backends.append(pocket);
    }
    VoicePreviewBrowserState& browser() { return *state().voices().voicePreviewBrowser(); }
    double speed() { return state().speech().kokoroSpeechSettings().speedMultiplier(); }
    // What the paused read's change is told: the speed settings' changes, with the status at that moment.
    struct SpeedChange {
        double previous;
        double current;
        QString status;
    };
    std::vector<SpeedChange> changes;
    // Stores the status at the moment the signal arrives, not when the test looks at it, so a test
    // can check which came first. speeds() is both sender and context, so the connection ends with
    // that object.
    void recordSpeedChanges()
    {
        QObject::connect(&speeds(), &EngineSpeedSettings::kokoroSpeedChanged, &speeds(),
                         [this](double previous, double current) {
                             changes.push_back({previous, current, status()});
                         });
    }
};

TEST_F(PickerActionTest, OpeningPreparesTheBrowsedEngineLanguagesAndAvailability)
{
    VoiceLanguage::rememberSelection({QStringLiteral("es")}, kokoroID, *defaults);
    // Sets the browser to the other engine so that the return to Kokoro on opening is visible. The
    // search text and status are set for the opposite reason: opening must leave them alone.
    browser().setBrowsedBackendID(pocketID);
    browser().setSearchText(QStringLiteral("kept"));
    browser().setStatus(QStringLiteral("kept status"));

    openUnifiedVoicePicker(state());
    EXPECT_TRUE(browser().isPresented());
    EXPECT_EQ(browser().browsedBackendID(), kokoroID); // always the selected engine
    EXPECT_EQ(browser().languageSelection(), LanguageCodeSet{QStringLiteral("es")});
    EXPECT_EQ(
        browser().previewAvailabilityByBackendID(),
        (PreviewAvailabilityByBackendID{{kokoroID, UnifiedVoicePickerPreviewAvailability::available},
                                        {pocketID, UnifiedVoicePickerPreviewAvailability::unsupported}}));
    EXPECT_EQ(browser().searchText(), QStringLiteral("kept"));
    EXPECT_EQ(browser().status(), QStringLiteral("kept status"));

    closeUnifiedVoicePicker(state());
    EXPECT_FALSE(browser().isPresented());
    // Closing only clears the presented flag; the browsed engine stays as it was.
    EXPECT_EQ(browser().browsedBackendID(), kokoroID);
}

TEST_F(PickerActionTest, OpeningWithoutRememberedLanguagesFiltersEnglish)
{
    openUnifiedVoicePicker(state());
    // With nothing remembered, the default request {en} goes through the same normalisation as any
    // other, so the expected set is computed and not written out.
    EXPECT_EQ(browser().languageSelection(),
              normalizedVoiceLanguageSelection(state(), {QStringLiteral("en")}));
    EXPECT_FALSE(browser().languageSelection().isEmpty());
}

TEST_F(PickerActionTest, BrowsingAnEngine)
{
    openUnifiedVoicePicker(state());
    // An id that is not among the engines is ignored, and the browsed engine stays.
    browseUnifiedPickerBackend(state(), QStringLiteral("not_offered"));
    EXPECT_EQ(browser().browsedBackendID(), kokoroID);

    browseUnifiedPickerBackend(state(), pocketID);
    EXPECT_EQ(browser().browsedBackendID(), pocketID);
    EXPECT_EQ(browser().status(), VoicePreviewBrowserState::defaultStatus); // nothing is paused

    playTimeline(true);
    browseUnifiedPickerBackend(state(), kokoroID);
    EXPECT_EQ(browser().status(), VoicePreviewBrowserState::defaultStatus); // the selected engine
    // The hint needs both conditions: a paused read, and a browsed engine other than the selected
    // one. The two calls before this one each lack one of them and keep the default status.
    browseUnifiedPickerBackend(state(), pocketID);
    EXPECT_EQ(
        browser().status(),
        QStringLiteral(
            "Set up Pocket TTS before switching the paused read. The current paused read is unchanged."));
}

TEST_F(PickerActionTest, SpeedHelpAndLockByReadState)
{
    // The lock needs an active timeline with a Kokoro item that is either playing or being
    // switched. Without an item the speed stays free and the text speaks of future reads, even
    // while the timeline is active.
    struct Case {
        const char* name;
        bool timeline, paused, switching, kokoroItem;
        bool locked;
        const char* help;
    };
    const Case cases[] = {
        {"nothing plays", false, false, false, false, false, "Set the speed for future Kokoro reads."},
        {"a read without an item", true, false, false, false, false,
         "Set the speed for future Kokoro reads."},
        {"a Kokoro read plays", true, false, false, true, true, "Pause playback to change the Kokoro speed."},
        {"a Kokoro read is paused", true, true, false, true, false,
         "Change the speed and restart from the current location."},
        {"the paused change is prepared", true, true, true, true, true,
         "Preparing the paused read for the speed change."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a fresh state, so that an item read in one case does not carry
        // over into the next.
        rebuild();
        playTimeline(c.paused);
        auto metrics = state().queue().queueTransportMetrics();
        // playTimeline() sets the paused state but also marks the timeline as active, so the flag
        // is overwritten afterwards with the case's own value. Doing this first would lose it.
        metrics.hasActiveTimelinePlayback = c.timeline;
        state().queue().setQueueTransportMetrics(metrics);
        state().playback().setIsPausedVoiceSwitchInProgress(c.switching);
        if (c.kokoroItem)
            readKokoroVoice(QStringLiteral("af_sarah"));
        EXPECT_EQ(isUnifiedPickerSpeedLocked(state()), c.locked);
        EXPECT_EQ(unifiedPickerSpeedHelpText(state()), QString::fromUtf8(c.help));
    }
}

TEST_F(PickerActionTest, OtherEnginesHaveNoSpeed)
{
    state().services().speechSpeeds->setKokoroSpeed(1.5);
    EXPECT_EQ(unifiedPickerSpeedMultiplier(state(), speeds()), 1.5);
    browseUnifiedPickerBackend(state(), pocketID);
    // Kokoro's speed is 1.5 at this point, but an engine without a speed setting reports the
    // neutral 1.0. Its help text is empty, it is not locked, and setting a speed returns false and
    // leaves the 1.5 alone.
    EXPECT_EQ(unifiedPickerSpeedMultiplier(state(), speeds()), 1.0);
    EXPECT_EQ(unifiedPickerSpeedRange(), std::make_pair(0.5, 2.0));
    EXPECT_EQ(unifiedPickerSpeedHelpText(state()), QString());
    EXPECT_FALSE(isUnifiedPickerSpeedLocked(state()));
    EXPECT_FALSE(setUnifiedPickerSpeedMultiplier(state(), speeds(), 1.2));
    EXPECT_EQ(speed(), 1.5);
}

TEST_F(PickerActionTest, SpeedChangeWhileNothingPlaysIsClampedAndStored)
{
    // Values outside 0.5 to 2.0 are accepted and clamped, not refused: 3.0 becomes 2.0 and 0.1
    // becomes 0.5. The status text names the clamped value.
    EXPECT_TRUE(setUnifiedPickerSpeedMultiplier(state(), speeds(), 3.0));
    EXPECT_EQ(speed(), 2.0);
    EXPECT_EQ(status(), QStringLiteral("Kokoro speed set to 2.00x."));
    EXPECT_TRUE(setUnifiedPickerSpeedMultiplier(state(), speeds(), 0.1));
    EXPECT_EQ(speed(), 0.5);
}

TEST_F(PickerActionTest, SpeedChangeDuringAKokoroRead)
{
    recordSpeedChanges();
    readKokoroVoice(QStringLiteral("af_sarah"));

    playTimeline(false);
    // Two separate refusals follow: first because the read is playing, then, once it is paused,
    // because a switch is in progress. Each has its own text.
    EXPECT_FALSE(setUnifiedPickerSpeedMultiplier(state(), speeds(), 1.25));
    EXPECT_EQ(status(), activePlaybackRefusal);

    playTimeline(true);
    state().playback().setIsPausedVoiceSwitchInProgress(true);
    EXPECT_FALSE(setUnifiedPickerSpeedMultiplier(state(), speeds(), 1.25));
    EXPECT_EQ(status(), switchInProgressRefusal);
    state().playback().setIsPausedVoiceSwitchInProgress(false);

    // Setting the present speed counts as success, so the call returns true, yet no change is
    // signalled and the paused read is not disturbed.
    EXPECT_TRUE(setUnifiedPickerSpeedMultiplier(state(), speeds(), 1.0)); // the speed it reads at already
    EXPECT_TRUE(changes.empty());

    // The paused read's change follows the stored speed, after the picker's text.
    EXPECT_TRUE(setUnifiedPickerSpeedMultiplier(state(), speeds(), 1.25));
    // One signal with the old and the new speed. The status recorded in it already holds the
    // picker's text, so anything the listener writes to the status afterwards is not overwritten
    // by the picker.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].previous, 1.0);
    EXPECT_EQ(changes[0].current, 1.25);
    EXPECT_EQ(changes[0].status, QStringLiteral("Kokoro speed set to 1.25x."));
    EXPECT_EQ(speed(), 1.25);
    EXPECT_EQ(defaults->doubleValue(QStringLiteral("kokoro.speech.speedMultiplier")), 1.25);
}

TEST_F(PickerActionTest, SpeedChangeOfAPausedReadWhoseVoiceIsGone)
{
    recordSpeedChanges();
    readKokoroVoice(QStringLiteral("removed_voice"));
    playTimeline(true);
    // The read is paused and would otherwise accept the change, but its voice is not in the
    // catalogue. The action returns false before any speed change is signalled.
    EXPECT_FALSE(setUnifiedPickerSpeedMultiplier(state(), speeds(), 1.5));
    EXPECT_EQ(status(), QStringLiteral("The paused read is not using a Kokoro voice that can change speed."));
    EXPECT_TRUE(changes.empty());
}

TEST_F(PickerActionTest, ASpeedSetForAPausedReadIsTheOneTheNextStartReads)
{
    readKokoroVoice(QStringLiteral("af_sarah"));
    playTimeline(true);
    ASSERT_TRUE(setUnifiedPickerSpeedMultiplier(state(), speeds(), 1.5));
    // The rebuilt state must take the speed from defaults, and the speech settings and the speed
    // service must agree on it.
    rebuild();
    EXPECT_EQ(speed(), 1.5);
    EXPECT_EQ(speeds().kokoroSpeed(), 1.5);
}

TEST(VoiceSpeedIndicatorTest, GaugeAndTextBySpeed)
{
    // The text keeps at least one decimal and at most two, so 1.0 stays "1.0x". Values such as
    // 0.875 and 1.125 are exact in binary and round to the even digit, 0.88 and 1.12. 1.575 is not
    // exact: the stored double lies just below it, so it gives 1.57.
    const struct {
        double speed;
        const char* symbol;
        const char* text;
    } cases[] = {
        {0.5, "gauge.with.dots.needle.0percent", "0.5x"},
        {0.625, "gauge.with.dots.needle.33percent", "0.62x"}, // an exact tie: to the even digit
        {0.7, "gauge.with.dots.needle.33percent", "0.7x"},
        {0.875, "gauge.with.dots.needle.50percent", "0.88x"},
        {1.0, "gauge.with.dots.needle.50percent", "1.0x"},
        {1.125, "gauge.with.dots.needle.67percent", "1.12x"},
        {1.375, "gauge.with.dots.needle.67percent", "1.38x"},
        {1.25, "gauge.with.dots.needle.67percent", "1.25x"},
        {1.575, "gauge.with.dots.needle.100percent", "1.57x"},
        {2.0, "gauge.with.dots.needle.100percent", "2.0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        const VoiceSpeedIndicator indicator(c.speed);
        EXPECT_EQ(indicator.symbolName, QString::fromLatin1(c.symbol));
        EXPECT_EQ(indicator.text, QString::fromLatin1(c.text));
    }
    // The text is the same under a locale whose decimal separator is a comma.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale() returns null for a locale that is not installed, so the second name is a
    // fallback and the checks are skipped when neither exists. The earlier locale name was copied
    // into a string because later calls may overwrite the returned buffer.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_EQ(formattedSpeedMultiplier(1.25), QStringLiteral("1.25x"));
        EXPECT_EQ(twoDecimalSpeedText(1.125), QStringLiteral("1.12"));
    }
    // The locale applies to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECT and not ASSERT, so a failure still reaches this line.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST_F(PickerActionTest, GaugeOnlyForTheKokoroEngine)
{
    state().services().speechSpeeds->setKokoroSpeed(1.25);
    EXPECT_EQ(selectedVoiceSpeedIndicator(state()), VoiceSpeedIndicator(1.25));
    // Only the engine changes here; the voice id is passed on as it was. The gauge disappears
    // although the Kokoro speed is still 1.25.
    state().services().voiceSelection->selectBackend(pocketID, state().voices().selectedVoiceID());
    EXPECT_FALSE(selectedVoiceSpeedIndicator(state()));
}

} // namespace
} // namespace vz::test
