#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "Vevozozu/voices/selection/tests/VoiceStateFixture.h"

namespace vz::test {
namespace {

using namespace VoiceSelection;

// A table case's name as a test name: spaces become '_'.
const auto caseName = [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
};

TEST_F(VoiceStateTest, NamesOfEnginesAndVoices)
{
    EXPECT_EQ(backendDisplayName(state(), kokoroID), QStringLiteral("Kokoro"));
    EXPECT_EQ(backendDisplayName(state(), QStringLiteral("nowhere")), QStringLiteral("nowhere"));
    EXPECT_EQ(voiceDisplayName(state(), QStringLiteral("ef_dora"), kokoroID), QStringLiteral("Dora"));
    EXPECT_EQ(voiceDisplayName(state(), QStringLiteral("gone"), kokoroID), QStringLiteral("gone"));
    // A voice outside the offered languages is not listed, so it is named by its identifier.
    EXPECT_EQ(voiceDisplayName(state(), QStringLiteral("jf_alpha"), kokoroID), QStringLiteral("jf_alpha"));
}

TEST_F(VoiceStateTest, ImportedVoicesOfAnUnofferedEngineAreNamedButNotListed)
{
    const QString pocket(EngineIdentifier::pocketTTS);
    PocketCustomVoice imported;
    imported.id = QStringLiteral("p1");
    imported.backendID = pocket;
    imported.displayName = QStringLiteral("Imported");
    state().voices().setPocketCustomVoices({imported});
    EXPECT_TRUE(voiceOptions(state(), pocket).isEmpty());
    EXPECT_EQ(voiceDisplayName(state(), QStringLiteral("p1"), pocket), QStringLiteral("Imported"));

    EXPECT_EQ(voiceLabelWithRating(state(), QString(), pocket), QStringLiteral("No voices installed"));
    state().voices().setPocketVoiceLoadIssue(
        RegistryLoadIssue{QStringLiteral("Pocket"), {}, QStringLiteral("bad")});
    EXPECT_EQ(voiceDisplayName(state(), QString(), pocket), QStringLiteral("Voices unavailable"));
    EXPECT_EQ(voiceLabelWithRating(state(), QString(), pocket), QStringLiteral("Voices unavailable"));
}

TEST_F(VoiceStateTest, SpokenNameOverridesRenameVoicesEverywhere)
{
    state().voices().voicePreviewBrowser()->setSpokenNameOverrides(
        {{kokoroID,
          {{QStringLiteral("af_sarah"), QStringLiteral(" Sally ")},
           {QStringLiteral("bf_emma"), QStringLiteral(" \n")}}}});
    EXPECT_EQ(voiceDisplayName(state(), QStringLiteral("af_sarah"), kokoroID), QStringLiteral("Sally"));
    EXPECT_EQ(voiceDisplayName(state(), QStringLiteral("bf_emma"), kokoroID), QStringLiteral("Emma"));
}

TEST_F(VoiceStateTest, RatingsSetLabelAndPersist)
{
    const QString voice = QStringLiteral("af_sarah");
    EXPECT_EQ(voiceLabelWithRating(state(), voice, kokoroID), QStringLiteral("Sarah"));

    setVoiceRating(state(), VoiceFavoriteRating::superStarred, voice);
    EXPECT_EQ(voiceLabelWithRating(state(), voice, kokoroID), QStringLiteral("★★☆ Sarah"));
    EXPECT_EQ(status(), QStringLiteral("Marked af_sarah as a super-starred voice."));
    setVoiceRating(state(), VoiceFavoriteRating::starred, voice);
    EXPECT_EQ(state().voices().favoriteVoiceIDs(), VoiceIDSet{voice});
    EXPECT_TRUE(state().voices().superStarredVoiceIDs().isEmpty());
    setVoiceRating(state(), VoiceFavoriteRating::none, voice);
    EXPECT_EQ(voiceLabelWithRating(state(), voice, kokoroID), QStringLiteral("☆☆☆ Sarah"));

    setVoiceRating(state(), VoiceFavoriteRating::favoriteStarred, voice);
    rebuild();
    EXPECT_EQ(favoriteRating(state(), voice), VoiceFavoriteRating::favoriteStarred);

    setVoiceRating(state(), VoiceFavoriteRating::unrated, voice);
    EXPECT_EQ(status(), QStringLiteral("Cleared af_sarah's voice rating."));
    for (const char* key :
         {"noStarredVoiceIDs", "favoriteKokoroVoiceIDs", "superStarredVoiceIDs", "favoriteStarredVoiceIDs"})
        EXPECT_EQ(defaults->stringListValue(QString::fromUtf8(key)), QStringList()) << key;
}

TEST_F(VoiceStateTest, SharedVoiceIdentifiersShareTheirRating)
{
    setVoiceRating(state(), VoiceFavoriteRating::starred, QStringLiteral("shared"));
    EXPECT_EQ(voiceLabelWithRating(state(), QStringLiteral("shared"), QStringLiteral("other_engine")),
              QStringLiteral("★☆☆ shared"));
}

// Start-up selection and its one-time correction.
struct StartCase {
    std::string name;
    std::optional<QString> storedBackend;
    std::optional<QString> storedVoice;
    QString expectedVoice;
    std::optional<QString> storedAfterStart;
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartSelectionTest : public VoiceStateTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartSelectionTest, ResolvesAndWritesBackAStaleVoiceOnce)
{
    const StartCase& c = GetParam();
    if (c.storedBackend)
        defaults->setString(QStringLiteral("selectedBackendID"), *c.storedBackend);
    if (c.storedVoice)
        defaults->setString(QStringLiteral("selectedVoiceID.tindrel"), *c.storedVoice);
    EXPECT_EQ(state().voices().selectedBackendID(), kokoroID);
    EXPECT_EQ(state().voices().selectedVoiceID(), c.expectedVoice);
    EXPECT_EQ(defaults->stringValue(QStringLiteral("selectedVoiceID.tindrel")), c.storedAfterStart);

    // The next start reads the corrected value and writes nothing.
    int writes = 0;
    rebuild();
    QObject::connect(defaults.get(), &PreferenceStore::valueChanged, [&] { ++writes; });
    EXPECT_EQ(state().voices().selectedVoiceID(), c.expectedVoice);
    EXPECT_EQ(writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartSelectionTest,
    ::testing::Values(
        StartCase{"nothing stored", std::nullopt, std::nullopt, QStringLiteral("af_sarah"), std::nullopt},
        StartCase{"stored voice listed", std::nullopt, QStringLiteral("ef_dora"), QStringLiteral("ef_dora"),
                  QStringLiteral("ef_dora")},
        StartCase{"stored voice gone", std::nullopt, QStringLiteral("gone"), QStringLiteral("af_sarah"),
                  QStringLiteral("af_sarah")},
        StartCase{"stored engine not offered", QString(EngineIdentifier::pocketTTS),
                  QStringLiteral("bf_emma"), QStringLiteral("bf_emma"), QStringLiteral("bf_emma")}),
    caseName);

TEST_F(VoiceStateTest, StartWithoutTheDefaultVoiceTakesTheFirst)
{
    catalog = kokoroCatalog({{"zf_first", "First", "en-US"}, {"af_sarah", "Sarah", "ja"}});
    defaults->setString(QStringLiteral("selectedVoiceID.tindrel"), QStringLiteral("gone"));
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("zf_first"));
    EXPECT_EQ(defaults->stringValue(QStringLiteral("selectedVoiceID.tindrel")), QStringLiteral("zf_first"));
}

// Reconciliation before a read.
struct ReconcileCase {
    std::string name;
    QString selectedVoice;
    std::optional<QString> storedVoice;
    QString backend;
    QString expectedSelected;
    std::optional<QString> expectedStored;
    QString expectedStatus;
};

void PrintTo(const ReconcileCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReconcileTest : public VoiceStateTest, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(ReconcileTest, ReplacesAMissingVoice)
{
    const ReconcileCase& c = GetParam();
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(), c.selectedVoice);
    if (c.storedVoice)
        defaults->setString(SelectedVoiceSettings::voiceKeyPrefix + c.backend, *c.storedVoice);
    state().status().setInteractionStatus(QString());
    reconcileSelectedVoice(state(), c.backend);
    EXPECT_EQ(state().voices().selectedVoiceID(), c.expectedSelected);
    EXPECT_EQ(defaults->stringValue(SelectedVoiceSettings::voiceKeyPrefix + c.backend), c.expectedStored);
    EXPECT_EQ(status(), c.expectedStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReconcileTest,
    ::testing::Values(ReconcileCase{"listed voice stays", QStringLiteral("ef_dora"), std::nullopt, kokoroID,
                                    QStringLiteral("ef_dora"), std::nullopt, QString()},
                      ReconcileCase{"missing voice takes the saved one", QStringLiteral("gone"),
                                    QStringLiteral("bf_emma"), kokoroID, QStringLiteral("bf_emma"),
                                    QStringLiteral("bf_emma"), QStringLiteral("Selected voice set to Emma.")},
                      ReconcileCase{"missing voice takes the default", QStringLiteral("gone"),
                                    QStringLiteral("gone"), kokoroID, QStringLiteral("af_sarah"),
                                    QStringLiteral("af_sarah"),
                                    QStringLiteral("Selected voice set to Sarah.")},
                      ReconcileCase{"other engine only saves", QStringLiteral("ef_dora"), std::nullopt,
                                    QStringLiteral("unknown_engine"), QStringLiteral("ef_dora"), QString(),
                                    QString()}),
    caseName);

TEST_F(VoiceStateTest, PreferredVoice)
{
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("ff_siwis"));
    EXPECT_EQ(preferredVoiceID(state(), kokoroID), QStringLiteral("ff_siwis"));
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("gone"));
    defaults->setString(QStringLiteral("selectedVoiceID.tindrel"), QStringLiteral("ef_dora"));
    EXPECT_EQ(preferredVoiceID(state(), kokoroID), QStringLiteral("ef_dora"));
    EXPECT_EQ(preferredVoiceID(state(), QStringLiteral("unknown")), QString());
}

// The lock and its help text in each state of the player.
struct LockCase {
    std::string name;
    bool timeline;
    bool paused;
    bool switching;
    bool playingAudio;
    bool locked;
    const char* help;
};

void PrintTo(const LockCase& c, std::ostream* out)
{
    *out << c.name;
}

class LockTest : public VoiceStateTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockTest, LockAndHelpText)
{
    const LockCase& c = GetParam();
    auto metrics = state().queue().queueTransportMetrics();
    metrics.hasActiveTimelinePlayback = c.timeline;
    state().queue().setQueueTransportMetrics(metrics);
    state().playback().setIsPlaybackPaused(c.paused);
    state().playback().setIsPausedVoiceSwitchInProgress(c.switching);
    state().playback().setIsPlayingAudio(c.playingAudio);
    EXPECT_EQ(isVoiceSelectionLocked(state()), c.locked);
    EXPECT_EQ(voiceSelectionHelpText(state()), QString::fromUtf8(c.help));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockTest,
    ::testing::Values(LockCase{"idle", false, false, false, false, false, "Select the default reading voice"},
                      LockCase{"timeline plays", true, false, false, true, true,
                               "Pause or stop playback to change voices or engines."},
                      LockCase{"timeline paused", true, true, false, false, false,
                               "Change the voice or engine and restart from the current location."},
                      LockCase{"paused switch", true, true, true, false, true,
                               "Preparing the selected voice for paused playback."},
                      LockCase{"audio without timeline", false, false, false, true, true,
                               "Pause or stop playback to change voices or engines."},
                      LockCase{"paused without timeline", false, true, false, false, true,
                               "Pause or stop playback to change voices or engines."}),
    caseName);

// Picking a voice in each state of the player.
TEST_F(VoiceStateTest, PickWhileIdleSelectsAndSaves)
{
    choices();
    EXPECT_TRUE(selectUnifiedPickerVoice(state(), option(QStringLiteral("ef_dora"))));
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("ef_dora"));
    EXPECT_EQ(defaults->stringValue(QStringLiteral("selectedVoiceID.tindrel")), QStringLiteral("ef_dora"));
    EXPECT_EQ(status(), QStringLiteral("Selected voice set to Dora."));
    EXPECT_EQ(choices(), (QList<SelectedVoiceChoice>{
                             {kokoroID, QStringLiteral("af_sarah"), kokoroID, QStringLiteral("ef_dora")}}));
}

TEST_F(VoiceStateTest, PickRefusals)
{
    struct Case {
        const char* name;
        std::function<void(VoiceStateTest&)> arrange;
        BackendVoiceOption voice;
        const char* status;
    };
    BackendVoiceOption unlisted{QStringLiteral("gone"), kokoroID,
                                QStringLiteral("Gone"), BackendVoiceOption::Kind::builtIn,
                                std::nullopt,           std::nullopt};
    const BackendVoiceOption dora = option(QStringLiteral("ef_dora"));
    const Case cases[] = {
        {"unlisted voice", [](VoiceStateTest&) {}, unlisted, "Gone is currently unavailable."},
        {"timeline plays", [](VoiceStateTest& t) { t.playTimeline(false); }, dora,
         "Pause playback to change voices or engines."},
        {"paused switch in progress",
         [](VoiceStateTest& t) {
             t.playTimeline(true);
             t.state().playback().setIsPausedVoiceSwitchInProgress(true);
         },
         dora, "The paused voice or engine change is still being prepared."},
        {"other playback", [](VoiceStateTest& t) { t.state().playback().setIsSynthesizing(true); }, dora,
         "Finish or stop Zero Zov before changing the voice or engine."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        c.arrange(*this);
        EXPECT_FALSE(selectUnifiedPickerVoice(state(), c.voice));
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("af_sarah"));
    }
    BackendVoiceOption unoffered = dora;
    unoffered.backendID = QString(EngineIdentifier::pocketTTS);
    EXPECT_FALSE(selectUnifiedPickerVoice(state(), unoffered));
}

TEST_F(VoiceStateTest, PickWhilePausedIsAChoiceForThePausedChange)
{
    playTimeline(true);
    choices();
    EXPECT_TRUE(selectUnifiedPickerVoice(state(), option(QStringLiteral("af_sarah")))); // already selected
    EXPECT_TRUE(choices().isEmpty());
    EXPECT_TRUE(selectUnifiedPickerVoice(state(), option(QStringLiteral("ef_dora"))));
    // The paused read's change follows the choice (and puts it back when it refuses).
    EXPECT_EQ(choices(), (QList<SelectedVoiceChoice>{
                             {kokoroID, QStringLiteral("af_sarah"), kokoroID, QStringLiteral("ef_dora")}}));
}

TEST_F(VoiceStateTest, EngineChangeWhileIdle)
{
    defaults->setString(QStringLiteral("selectedBackendID"), QStringLiteral("stale"));
    EXPECT_TRUE(setSelectedBackendID(state(), kokoroID));
    EXPECT_EQ(status(), QStringLiteral("Selected engine set to Kokoro."));
    EXPECT_EQ(defaults->stringValue(QStringLiteral("selectedBackendID")), kokoroID);

    state().playback().setIsPlayingAudio(true);
    EXPECT_TRUE(setSelectedBackendID(state(), kokoroID));
    EXPECT_EQ(status(), activePlaybackRefusal);
}

TEST_F(VoiceStateTest, RegistriesReloadOnlyForCataloguedEnginesWithImports)
{
    int reads = 0;
    customize = [&](AppStateEnvironment& env) {
        env.reloadVoiceRegistries = [&] {
            ++reads;
            return VoiceRegistrySnapshot{};
        };
    };
    // Kokoro has no imported voices; the other two engines are not offered by this release.
    for (const QString& id :
         {kokoroID, QString(EngineIdentifier::pocketTTS), QString(EngineIdentifier::chatterboxTurbo4Bit)})
        reloadImportedVoices(state(), id);
    EXPECT_EQ(reads, 0);
}

// The worker reset tells a new engine from the same one again by the choice's previous engine.
TEST_F(VoiceStateTest, EngineAndVoiceChangesAreChoicesWithWhatWasSelectedBefore)
{
    choices();
    setSelectedBackendID(state(), kokoroID);
    selectVoice(state(), QStringLiteral("ff_siwis"));
    EXPECT_EQ(choices(), (QList<SelectedVoiceChoice>{
                             {kokoroID, QStringLiteral("af_sarah"), kokoroID, QStringLiteral("af_sarah")},
                             {kokoroID, QStringLiteral("af_sarah"), kokoroID, QStringLiteral("ff_siwis")}}));
    EXPECT_EQ(status(), QStringLiteral("Selected voice set to Siwis."));
}

TEST_F(VoiceStateTest, SelectVoiceIgnoresUnlistedVoicesAndRefusesDuringARead)
{
    struct Case {
        const char* name;
        std::function<void(VoiceStateTest&)> arrange;
        const char* voiceID;
        QString status;
    };
    const auto quiet = [](VoiceStateTest& t) {
        t.state().status().setInteractionStatus(QStringLiteral("before"));
    };
    const Case cases[] = {
        {"unknown voice", quiet, "no_such_voice", QStringLiteral("before")},
        {"voice of an unoffered language", quiet, "jf_alpha", QStringLiteral("before")},
        {"synthesising", [](VoiceStateTest& t) { t.state().playback().setIsSynthesizing(true); }, "ef_dora",
         activePlaybackRefusal},
        {"playing", [](VoiceStateTest& t) { t.state().playback().setIsPlayingAudio(true); }, "ef_dora",
         activePlaybackRefusal},
        {"paused", [](VoiceStateTest& t) { t.state().playback().setIsPlaybackPaused(true); }, "ef_dora",
         activePlaybackRefusal},
        {"timeline read",
         [](VoiceStateTest& t) {
             auto metrics = t.state().queue().queueTransportMetrics();
             metrics.hasActiveTimelinePlayback = true;
             t.state().queue().setQueueTransportMetrics(metrics);
         },
         "ef_dora", activePlaybackRefusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        choices();
        c.arrange(*this);
        selectVoice(state(), QString::fromUtf8(c.voiceID));
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("af_sarah"));
        EXPECT_FALSE(defaults->stringValue(QStringLiteral("selectedVoiceID.tindrel")));
        EXPECT_TRUE(choices().isEmpty());
    }
    EXPECT_EQ(activePlaybackRefusal,
              QStringLiteral("Finish or stop Zero Zov before changing the voice or engine."));
}

TEST_F(VoiceStateTest, PreviewAvailabilityAndMessages)
{
    EXPECT_EQ(voicePreviewAvailability(state(), kokoroID), UnifiedVoicePickerPreviewAvailability::available);
    EXPECT_EQ(voicePreviewAvailability(state(), QString(EngineIdentifier::chatterboxTurbo4Bit)),
              UnifiedVoicePickerPreviewAvailability::unsupported);

    const QString other = QStringLiteral("other_engine");
    EXPECT_EQ(voicePreviewUnavailableMessage(state(), other),
              QStringLiteral("Set up other_engine before previewing its voices."));
    auto& browser = *state().voices().voicePreviewBrowser();
    browser.setPreviewAvailabilityByBackendID({{other, UnifiedVoicePickerPreviewAvailability::unsupported},
                                               {kokoroID, UnifiedVoicePickerPreviewAvailability::available}});
    EXPECT_EQ(voicePreviewUnavailableMessage(state(), other),
              QStringLiteral("Voice previews are not available for other_engine."));
    EXPECT_EQ(voicePreviewUnavailableMessage(state(), kokoroID), QString());

    EXPECT_TRUE(canSwitchPausedRead(state(), other));
    playTimeline(true);
    EXPECT_FALSE(canSwitchPausedRead(state(), other));
    EXPECT_FALSE(canSwitchPausedRead(state(), QStringLiteral("never_stored")));
    EXPECT_TRUE(canSwitchPausedRead(state(), kokoroID));
}

TEST_F(VoiceStateTest, BrowsedEngineFallsBackToTheSelectedOne)
{
    auto& browser = *state().voices().voicePreviewBrowser();
    EXPECT_EQ(unifiedVoicePickerBackendID(state()), kokoroID);
    browser.setBrowsedBackendID(QString(EngineIdentifier::pocketTTS));
    EXPECT_EQ(unifiedVoicePickerBackendID(state()), kokoroID);
    ASSERT_TRUE(unifiedVoicePickerBackend(state()));
    EXPECT_EQ(unifiedVoicePickerBackend(state())->id, kokoroID);
}

} // namespace
} // namespace vz::test
