// How the state reads its settings when it is built: defaults, clamps and rounding, old names rewritten,
// unknown names, and values of the wrong type.

#include "AppStateFixture.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Statistics.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"

#include <cmath>
#include <functional>

namespace vz::test {
namespace {

using Stores = std::function<void(PreferenceStore& standard, PreferenceStore& shortcutSuite)>;
using Check = std::function<void(AppState&, PreferenceStore& standard)>;

// One rule as a pair of steps: stored fills the preferences before the state exists, and check
// looks at the state built from them. check also receives the standard store, because some rules
// write a new name back. The table fills these members by position, so their order matters.
struct StartupCase {
    const char* name;
    Stores stored;
    Check check;
};

// GoogleTest finds this by its name and argument type and uses it to print a parameter, so a
// failing row is shown by its name and not as raw bytes.
void PrintTo(const StartupCase& c, std::ostream* os)
{
    *os << c.name;
}

// Covers the common case of a single value in the standard store; the shared suite is left alone.
// The key and value are copied into the closure, because it runs long after this call has
// returned.
Stores set(const char* key, PreferenceValue value)
{
    return [key = QString::fromUtf8(key), value](PreferenceStore& standard, PreferenceStore&) {
        standard.setValue(key, value);
    };
}

// Makes the value a string on purpose, so that a row can store "7" or "false" as text where a
// number or a switch is expected.
PreferenceValue text(const char* value)
{
    return QString::fromUtf8(value);
}

// The rule of one number: stored value in, field value out.
StartupCase number(const char* name, const char* key, PreferenceValue stored,
                   std::function<double(AppState&)> field, double expected)
{
    // The comparison allows for the last few bits of a double, so a value rounded to tenths, such
    // as 0.8, need not match its literal exactly.
    return {name, set(key, stored),
            [field, expected](AppState& s, PreferenceStore&) { EXPECT_DOUBLE_EQ(field(s), expected); }};
}

// This and the following readers are plain functions so that the rows of the table can pass them
// by name.
double autoMiniDelay(AppState& s)
{
    return s.look().readNowOverlayAutoMiniDelaySeconds();
}
double finishStrength(AppState& s)
{
    return s.look().readNowOverlayFinishStrength();
}
double blur(AppState& s)
{
    return s.look().readNowOverlayBackgroundBlur();
}
// Its rows store under a key that says "MiniBar", while the field is named for the bar alone.
double opacity(AppState& s)
{
    return s.look().readNowOverlayBarBackgroundOpacity();
}
double fade(AppState& s)
{
    return s.speech().pauseResumeFadeOutDurationMilliseconds();
}
double kokoroSpeed(AppState& s)
{
    return s.speech().kokoroSpeechSettings().speedMultiplier();
}
double supertonicSpeed(AppState& s)
{
    return s.speech().supertonicSpeechSettings().speedMultiplier();
}

// The two default shortcuts exchanged: valid, and not the defaults.
KeyboardShortcutConfiguration swappedShortcuts()
{
    KeyboardShortcutConfiguration swapped = KeyboardShortcutConfiguration::defaultConfiguration();
    // Taken before the first assignment. Without this copy, both actions would end up with the OCR
    // shortcut.
    const KeyboardShortcut selection = swapped.shortcut(AppShortcutKind::readSelection);
    swapped.setShortcut(swapped.shortcut(AppShortcutKind::ocrCapture), AppShortcutKind::readSelection);
    swapped.setShortcut(selection, AppShortcutKind::ocrCapture);
    return swapped;
}

// Finite numbers out of range go to the nearer bound: a delay of 0.4 becomes 1 and 512 becomes
// 300. Values that cannot be used give the default instead, so an infinite delay is 10, not 300,
// and the text "7" is not parsed. Delays round to whole seconds (7.6 to 8) and accept a stored
// integer. Finish strength rounds to tenths, 0.84 to 0.8, and stops at 1.8.
const StartupCase startupCases[] = {
    number("auto_mini_delay_below_one", "readNowOverlayAutoMiniDelaySeconds", 0.4, autoMiniDelay, 1),
    number("auto_mini_delay_above_limit", "readNowOverlayAutoMiniDelaySeconds", 512.0, autoMiniDelay, 300),
    number("auto_mini_delay_rounded", "readNowOverlayAutoMiniDelaySeconds", 7.6, autoMiniDelay, 8),
    number("auto_mini_delay_integer", "readNowOverlayAutoMiniDelaySeconds", qint64(45), autoMiniDelay, 45),
    number("auto_mini_delay_not_finite", "readNowOverlayAutoMiniDelaySeconds", double(INFINITY),
           autoMiniDelay, 10),
    number("auto_mini_delay_wrong_type", "readNowOverlayAutoMiniDelaySeconds", text("7"), autoMiniDelay, 10),
    number("finish_strength_clamped", "readNowOverlayFinishStrength", 1.94, finishStrength, 1.8),
    number("finish_strength_to_tenths", "readNowOverlayFinishStrength", 0.84, finishStrength, 0.8),
    number("finish_strength_nan", "readNowOverlayFinishStrength", double(NAN), finishStrength, 1),
    number("blur_clamped", "readNowOverlayBackgroundBlur", 0.9, blur, 0.6),
    number("blur_negative", "readNowOverlayBackgroundBlur", -1.0, blur, 0),
    number("opacity_floor", "readNowOverlayMiniBarBackgroundOpacity", 0.05, opacity, 0.1),
    number("opacity_ceiling", "readNowOverlayMiniBarBackgroundOpacity", 2.0, opacity, 1),
    number("fade_floor", "pauseResumeFadeOutDurationMilliseconds", 40.0, fade, 150),
    number("fade_ceiling", "pauseResumeFadeOutDurationMilliseconds", 2000.0, fade, 1000),
    number("fade_nan", "pauseResumeFadeOutDurationMilliseconds", double(NAN), fade, 350),
    number("kokoro_speed_ceiling", "kokoro.speech.speedMultiplier", 3.0, kokoroSpeed, 2.0),
    number("kokoro_speed_floor", "kokoro.speech.speedMultiplier", 0.2, kokoroSpeed, 0.5),
    number("second_engine_speed_ceiling", "supertonic.speech.speedMultiplier", 2.0, supertonicSpeed, 1.3),

    {"unknown_engine_starts_as_kokoro", set("selectedBackendID", text("engine_not_offered")),
     [](AppState& s, PreferenceStore&) {
         // An engine ID that is not offered is replaced by the engine used when nothing is stored.
         EXPECT_EQ(s.voices().selectedBackendID(), QString(EngineIdentifier::tindrel));
     }},
    {"stored_voice_the_engine_lists", set("selectedVoiceID.tindrel", text("am_adam")),
     [](AppState& s, PreferenceStore&) {
         // The key ends in the engine's ID, so the choice of voice belongs to that engine. am_adam
         // is not the default voice, so finding it proves that the stored value was read.
         EXPECT_EQ(s.voices().selectedVoiceID(), QStringLiteral("am_adam"));
     }},
    {"unlisted_voice_falls_back_to_the_default", set("selectedVoiceID.tindrel", text("zz_gone")),
     [](AppState& s, PreferenceStore&) {
         // The stored voice is checked against the engine's list; one that is not in it gives way
         // to the same voice as an empty store.
         EXPECT_EQ(s.voices().selectedVoiceID(), QStringLiteral("af_sarah"));
     }},
    {"super_star_needs_a_favourite",
     [](PreferenceStore& p, PreferenceStore&) {
         // Only af_bella is in both lists. am_adam has a super star but is no favourite, so it is
         // dropped on reading.
         p.setStringList(QStringLiteral("favoriteKokoroVoiceIDs"), {QStringLiteral("af_bella")});
         p.setStringList(QStringLiteral("superStarredVoiceIDs"),
                         {QStringLiteral("af_bella"), QStringLiteral("am_adam")});
     },
     [](AppState& s, PreferenceStore&) {
         EXPECT_EQ(s.voices().superStarredVoiceIDs(), VoiceIDSet{QStringLiteral("af_bella")});
     }},
    {"old icon name rewritten", set("menuBarStatusIcon", text("waveformBadgeMicrophone")),
     [](AppState& s, PreferenceStore& p) {
         EXPECT_EQ(s.look().menuBarStatusIcon(), MenuBarStatusIcon::waveformAndPerson);
         // This icon is also the default, so the field alone could not tell a translated old name
         // from an unknown one. The rewritten preference is what shows that the old name was
         // recognised.
         EXPECT_EQ(p.stringValue(QStringLiteral("menuBarStatusIcon")), QStringLiteral("waveformAndPerson"));
     }},
    {"stored icon", set("menuBarStatusIcon", text("speakerWave")),
     [](AppState& s, PreferenceStore&) {
         // Differs from the default icon, so the value must have come from the store.
         EXPECT_EQ(s.look().menuBarStatusIcon(), MenuBarStatusIcon::speakerWave);
     }},
    {"old icon colour rewritten", set("menuBarStatusIconColor", text("white")),
     [](AppState& s, PreferenceStore& p) {
         EXPECT_EQ(s.look().menuBarStatusIconColor(), MenuBarStatusIconColor::macOSDefaults);
         // The new name replaces the old one in the store, so the next start finds it directly.
         EXPECT_EQ(p.stringValue(QStringLiteral("menuBarStatusIconColor")), QStringLiteral("macOSDefaults"));
     }},
    {"old player size rewritten", set("readNowOverlayDefaultSize", text("fullSize")),
     [](AppState& s, PreferenceStore& p) {
         EXPECT_EQ(s.look().readNowOverlayDefaultSize(), ReadNowOverlayDefaultSize::miniStrip);
         // As with the icon, miniStrip is the default too, and the rewritten name is the part that
         // proves the translation.
         EXPECT_EQ(p.stringValue(QStringLiteral("readNowOverlayDefaultSize")), QStringLiteral("miniStrip"));
     }},
    {"expansion mode names are exact", set("readNowOverlayExpansionMode", text("Button")),
     [](AppState& s, PreferenceStore&) {
         // Names are compared with their case, so "Button" is unknown and the mode becomes hover.
         EXPECT_EQ(s.look().readNowOverlayExpansionMode(), ReadNowOverlayExpansionMode::hover);
     }},
    {"standard size transition", set("readNowOverlaySizeTransitionEffect", text("standard")),
     [](AppState& s, PreferenceStore&) {
         // An empty store gives accentPulse, so this result shows that the name was read.
         EXPECT_EQ(s.look().readNowOverlaySizeTransitionEffect(),
                   ReadNowOverlaySizeTransitionEffect::standard);
     }},
    {"outline style under its old key", set("readNowOverlayBarOutlineWidth", text("thick")),
     [](AppState& s, PreferenceStore&) {
         // The key still speaks of a width although the field holds a style. Renaming the key to
         // match would lose the choices already saved under it.
         EXPECT_EQ(s.look().readNowOverlayBarOutlineStyle(), ReadNowOverlayBarOutlineStyle::thick);
     }},
    {"unknown theme", set("readNowOverlayBarTheme", text("neon")),
     [](AppState& s, PreferenceStore&) {
         // An unknown theme name is replaced by the plain one instead of being kept.
         EXPECT_EQ(s.look().readNowOverlayBarTheme(), ReadNowBarTheme::macOSPlain);
     }},
    {"text size not offered", set("textInspectionReadingTextSize", qint64(15)),
     [](AppState& s, PreferenceStore&) {
         // 15 is a proper number but not one of the offered sizes, so it ends at pt14, the size an
         // empty store gives.
         EXPECT_EQ(s.textInspection().textInspectionReadingTextSize(), TextInspectionReadingTextSize::pt14);
     }},
    {"offered text size", set("textInspectionReadingTextSize", 41.0),
     [](AppState& s, PreferenceStore&) {
         // The size is stored as a floating-point 41.0 and is still matched to the offered size
         // 41.
         EXPECT_EQ(s.textInspection().textInspectionReadingTextSize(), TextInspectionReadingTextSize::pt41);
     }},
    {"negative idle minutes",
     [](PreferenceStore& p, PreferenceStore&) {
         p.setString(QStringLiteral("idleRuntimeUnload.mode"), QStringLiteral("afterMinutes"));
         // A negative count is raised to zero and keeps its mode, so -5 gives afterMinutes(0). It
         // is not treated as absent, which would give 15.
         p.setInteger(QStringLiteral("idleRuntimeUnload.minutes"), -5);
     },
     [](AppState& s, PreferenceStore&) {
         EXPECT_EQ(s.runtimeUnload().idleRuntimeUnloadPreference(),
                   IdleRuntimeUnloadPreference::afterMinutes(0));
     }},
    {"idle minutes missing", set("idleRuntimeUnload.mode", text("afterMinutes")),
     [](AppState& s, PreferenceStore&) {
         // The mode alone is enough; the count that was not stored is taken as 15.
         EXPECT_EQ(s.runtimeUnload().idleRuntimeUnloadPreference(),
                   IdleRuntimeUnloadPreference::afterMinutes(15));
     }},
    {"memory pressure mode other than off", set("memoryPressureRuntimeUnload.mode", text("Off")),
     [](AppState& s, PreferenceStore&) {
         // The stored "Off" has a capital letter and does not count as off, so the automatic mode
         // stays in force.
         EXPECT_EQ(s.runtimeUnload().memoryPressure().memoryPressureRuntimeUnloadPreference(),
                   MemoryPressureRuntimeUnloadPreference::automatic);
     }},
    {"closed-app switch lives in the shared suite",
     [](PreferenceStore& p, PreferenceStore& suite) {
         // The two stores hold opposite values, so the result shows which of them was read.
         p.setBool(QStringLiteral("closedAppShortcutsEnabled"), false);
         suite.setBool(QStringLiteral("closedAppShortcutsEnabled"), true);
     },
     [](AppState& s, PreferenceStore&) {
         EXPECT_TRUE(s.shortcuts().closedAppShortcutsEnabled());
         // With the switch on, the health starts as checking. With nothing stored it is disabled,
         // as the test of the defaults shows.
         EXPECT_EQ(s.shortcuts().closedAppShortcutsHealth(), ShortcutHelperHealth::checking());
     }},
    {"shortcuts come from the shared suite",
     [](PreferenceStore& p, PreferenceStore& suite) {
         // The standard store holds broken JSON and the suite a valid configuration that differs
         // from the defaults. Reading the wrong store could therefore not produce the expected
         // shortcuts.
         p.setData(QStringLiteral("keyboardShortcutConfiguration"), QByteArray("{"));
         suite.setData(QStringLiteral("keyboardShortcutConfiguration"), swappedShortcuts().toJson());
     },
     [](AppState& s, PreferenceStore&) {
         EXPECT_EQ(s.shortcuts().keyboardShortcutConfiguration(), swappedShortcuts());
     }},
    {"unreadable shortcuts read as the defaults", set("keyboardShortcutConfiguration", QByteArray("{")),
     [](AppState& s, PreferenceStore&) {
         EXPECT_EQ(s.shortcuts().keyboardShortcutConfiguration(),
                   KeyboardShortcutConfiguration::defaultConfiguration());
     }},
    {"stored cache policy", set("playlistAudioCachePolicy", text("fiveGigabytes")),
     [](AppState& s, PreferenceStore&) {
         // 5 GB is not the default, so this shows that the saved name was understood.
         EXPECT_EQ(s.replayCache().playlistAudioCachePolicy(), PlaylistAudioCachePolicy::fiveGigabytes);
     }},
    {"unknown cache policy", set("playlistAudioCachePolicy", text("unlimited")),
     [](AppState& s, PreferenceStore&) {
         // An unknown name gives the 2 GB default. It does not turn into a policy without a limit,
         // whatever the name suggests.
         EXPECT_EQ(s.replayCache().playlistAudioCachePolicy(), PlaylistAudioCachePolicy::twoGigabytes);
     }},
    {"switch of the wrong type", set("speechTextNormalizationEnabled", text("false")),
     [](AppState& s, PreferenceStore&) { EXPECT_TRUE(s.speech().speechTextNormalizationEnabled()); }},
    {"statistics tracking off", set("playbackStatistics.trackingEnabled", false),
     [](AppState& s, PreferenceStore&) { EXPECT_FALSE(s.statistics().playbackStatisticsTrackingEnabled()); }},
    {"unreadable overrides", set("pronunciationOverrides", QByteArray("[{\"id\":")),
     [](AppState& s, PreferenceStore&) { EXPECT_TRUE(s.pronunciation().pronunciationOverrides().empty()); }},
};

// Joins the shared fixture with the parameter interface, so each row gets that fixture's stores
// and its way of building a state.
class StartupPreferenceTest : public AppStateTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupPreferenceTest, ReadsTheStoredValueByItsRule)
{
    // The order matters: the settings are read while the state is being built, so values stored
    // after state() has been called would not be seen by it.
    GetParam().stored(*defaults, *shortcutSuite);
    GetParam().check(state(), *defaults);
}

// Each row becomes a test of its own, named through caseName, so one failing rule does not hide
// the others.
INSTANTIATE_TEST_SUITE_P(Rules, StartupPreferenceTest, ::testing::ValuesIn(startupCases), caseName);

// These are the values that rows of the table fall back to, such as 10 s, 350 ms and pt14. A
// change of default therefore has to be made in both places.
TEST_F(AppStateTest, NothingStoredGivesEveryDefault)
{
    AppState& s = state();
    EXPECT_EQ(s.voices().selectedBackendID(), QString(EngineIdentifier::tindrel));
    EXPECT_EQ(s.voices().selectedVoiceID(), QStringLiteral("af_sarah"));
    EXPECT_EQ(s.pronunciation().pronunciationEditorBackendID(), QString(EngineIdentifier::tindrel));
    EXPECT_EQ(s.look().menuBarStatusIcon(), MenuBarStatusIcon::waveformAndPerson);
    EXPECT_EQ(s.look().readNowOverlayDefaultSize(), ReadNowOverlayDefaultSize::miniStrip);
    EXPECT_EQ(s.look().readNowOverlaySizeTransitionEffect(), ReadNowOverlaySizeTransitionEffect::accentPulse);
    EXPECT_EQ(s.look().readNowOverlayOuterStyle(), ReadNowOuterStyle::satin);
    EXPECT_TRUE(s.look().readNowOverlayChromePressFeedbackEnabled());
    EXPECT_FALSE(s.look().readNowOverlayAutoMiniEnabled());
    EXPECT_DOUBLE_EQ(s.look().readNowOverlayAutoMiniDelaySeconds(), 10);
    EXPECT_DOUBLE_EQ(s.look().readNowOverlayBackgroundBlur(), 0.2);
    EXPECT_DOUBLE_EQ(s.speech().pauseResumeFadeOutDurationMilliseconds(), 350);
    EXPECT_DOUBLE_EQ(s.speech().kokoroSpeechSettings().speedMultiplier(), 1.0);
    EXPECT_TRUE(s.speech().speechTextNormalizationEnabled());
    EXPECT_TRUE(s.textInspection().textInspectionFollowPlaybackEnabled());
    EXPECT_EQ(s.textInspection().textInspectionReadingTextSize(), TextInspectionReadingTextSize::pt14);
    EXPECT_EQ(s.runtimeUnload().idleRuntimeUnloadPreference(), IdleRuntimeUnloadPreference::afterMinutes(15));
    EXPECT_FALSE(s.diagnostics().supportCaptureEnabled());
    // The closed-app switch is off by default, so there is no helper to check and the health
    // starts as disabled.
    EXPECT_EQ(s.shortcuts().closedAppShortcutsHealth(), ShortcutHelperHealth::disabled());
    EXPECT_EQ(s.status().readURLFeedback(), ReadURLFeedback::idle());
    // Only a fragment is compared, so the wording around it can change without breaking the test.
    EXPECT_TRUE(s.status().playbackStatus().contains(QStringLiteral("press your Vevozozu shortcut")));
    EXPECT_EQ(s.player().readNowOverlayText(), QStringLiteral("Preparing audio..."));
    EXPECT_EQ(s.player().readNowOverlayPreviewRemainingText(), QStringLiteral("-0:00"));
    EXPECT_EQ(s.draftReader().draftReaderSource(), DraftReaderSource::new_);
    EXPECT_EQ(s.engines().backends.size(), 1);
    // The limit follows from the default 2 GB policy and counts in decimal units, 2 ×
    // 1,000,000,000 bytes, not in powers of 1024.
    EXPECT_EQ(s.replayCache().playlistAudioCacheStatus().configuredLimitBytes, 2'000'000'000);
    EXPECT_TRUE(s.replayCache().playlistAudioCacheStatus().persistentCachingAllowed);
    // Free space has no value yet at this point, which is different from zero bytes being free.
    EXPECT_FALSE(s.replayCache().playlistAudioCacheStatus().availableBytes);
}

TEST_F(AppStateTest, AnEngineWithoutVoicesSelectsNone)
{
    // The engine is stored explicitly, so the empty voice comes from the lack of a voice list and
    // not from the choice of engine.
    defaults->setString(QStringLiteral("selectedBackendID"), QString(EngineIdentifier::tindrel));
    AppStateEnvironment env = environment();
    env.kokoroVoices = nullptr;
    // The state is built here and not by state(), because the environment has to be changed before
    // it is moved in. Without a voice list the selection is empty, and not the usual af_sarah,
    // which nothing could vouch for.
    AppState s(std::move(env));
    EXPECT_TRUE(s.voices().selectedVoiceID().isEmpty());
}

} // namespace
} // namespace vz::test
