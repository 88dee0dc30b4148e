/*
 * Drives the voice preview and pronunciation preview actions against an in-memory app state, with
 * a scripted speech service in place of the real one. The executor moves only when a test runs it,
 * so a clip being made stays open until the test finishes it, and the states in between can be
 * checked. A request goes from VoicePreviews to the stub, which records what it was asked; the
 * results are read back from the browser's status, the voice's row and the runtime unload state.
 * One preview token in that unload state stands for the hold on the engine, and many tests check
 * when it is taken and given back.
 */
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/selection/LightningFavoriteActions.h"
#include "Vevozozu/voices/selection/PronunciationPreview.h"
#include "Vevozozu/voices/selection/VoicePreviewClips.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "Vevozozu/voices/selection/detail/VoicePreviewActions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "Vevozozu/voices/selection/tests/PreviewSpeechStub.h"
#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

using namespace VoiceSelection;

const QString kokoroEngine(EngineIdentifier::tindrel);

DomainError failure(const char* message)
{
    return DomainError(QStringLiteral("Test"), 1, QString::fromUtf8(message));
}

// The speech service's preview side: kept clips by voice, makings that the test finishes one by one,
// and a player that cannot open the paths marked unreadable.
class PreviewSpeech final : public PreviewSpeechStub {
public:
    // One request to make a clip. done stays empty until the coroutine reaches its await, so a
    // making can be listed before it can be finished.
    struct Making {
        QString voiceID;
        bool force = false;
        VoicePreviewMetadata metadata;
        std::optional<Completion<VoicePreviewCacheEntry>> done;
    };

    // Answers from clips alone: no entry gives the default state, an entry whose metadata matches
    // what the app expects now is ready, and any other is old. Readiness is therefore worked out
    // at each question, and a clip kept as current turns old when the settings behind the expected
    // metadata change. The backend only shapes the path; clips are looked up by voice ID.
    VoicePreviewCacheState voicePreviewCacheEntry(const QString& backendID, const QString& voiceID,
                                                  const VoicePreviewMetadata& expected) const override
    {
        // Counted before the lookup, so a question about a voice without a clip counts too. The
        // counter is mutable because the overridden method is const.
        ++cacheQuestions;
        const auto kept = clips.constFind(voiceID);
        if (kept == clips.cend())
            return {};
        const bool current = kept->matches(expected);
        return {current ? VoicePreviewCacheState::Kind::ready : VoicePreviewCacheState::Kind::old,
                VoicePreviewCacheEntry{keptPath(backendID, voiceID), keptPath(backendID, voiceID) + ".json",
                                       *kept, false}};
    }
    // Records the request and then suspends until finish() completes it. The clip is stored only
    // after the await returns, so while a making is open the cache still answers with the older
    // clip, or with none.
    Task<VoicePreviewCacheEntry> prepareVoicePreviewClip(QString backendID, QString voiceID,
                                                         VoicePreviewMetadata metadata,
                                                         std::optional<SynthesisSettingsSnapshot>,
                                                         bool force) override
    {
        makings.push_back({voiceID, force, metadata, std::nullopt});
        // This reference is used after the push, and other makings may be added while this
        // coroutine is suspended. A deque keeps references to its elements valid when it grows at
        // the end; a vector would not.
        Making& making = makings.back();
        VoicePreviewCacheEntry entry = co_await withCompletion<VoicePreviewCacheEntry>(
            [&making](Completion<VoicePreviewCacheEntry> done) { making.done = done; });
        clips.insert(voiceID, metadata);
        // finish() leaves the audio path empty and it is filled in here. The /made/ prefix differs
        // from the /kept/ one, so the played list shows whether a new or an older clip was used.
        // Once stored, the same voice is reported under its kept path.
        entry.audioPath = madePath(backendID, voiceID);
        co_return entry;
    }
    void playVoicePreview(const QString& path, const QString& displayName, const QString&,
                          bool deleting) override
    {
        EXPECT_EQ(displayName, QStringLiteral("Voice preview"));
        EXPECT_FALSE(deleting);
        // Throws before the path is recorded, so played lists only clips that could be opened.
        if (unreadable.contains(path))
            throw failure("cannot open");
        played.push_back(path);
    }
    void stopVoicePreview(bool notifying) override
    {
        EXPECT_FALSE(notifying);
        ++stops;
    }
    Task<bool> isInteractiveRuntimeResident() override { co_return resident; }
    void removeVoicePreviewFiles(const QString&, const QString& voiceID) override
    {
        clips.remove(voiceID);
        removed.push_back(voiceID);
    }
    Task<void> synthesizePronunciationPreview(QString text, QString voiceID, QString backendID,
                                              std::optional<SynthesisSettingsSnapshot>) override
    {
        // Recorded before the failure is thrown, so a phrase that fails still shows up in phrases.
        phrases.push_back({text, voiceID, backendID});
        if (phraseFailure)
            throw failure(phraseFailure);
        co_return;
    }

    static QString keptPath(const QString& b, const QString& v) { return "/kept/" + b + "/" + v + ".wav"; }
    static QString madePath(const QString& b, const QString& v) { return "/made/" + b + "/" + v + ".wav"; }

    // Finishes the oldest open making.
    void finish(const char* error = nullptr)
    {
        // Takes the first making that has reached its await and is not completed yet. Calls
        // therefore finish makings in the order they were requested, and a call with nothing open
        // fails the test instead of passing unnoticed.
        for (Making& making : makings)
            if (making.done && !making.done->isCompleted()) {
                if (error)
                    making.done->fail(failure(error));
                else
                    making.done->resume(VoicePreviewCacheEntry{{}, "/made.json", making.metadata, true});
                return;
            }
        ADD_FAILURE() << "no making is open";
    }

    QHash<QString, VoicePreviewMetadata> clips; // by voice
    QSet<QString> unreadable;
    std::deque<Making> makings;
    std::vector<QString> played, removed;
    std::vector<std::tuple<QString, QString, QString>> phrases;
    const char* phraseFailure = nullptr;
    bool resident = false;
    int stops = 0;
    mutable int cacheQuestions = 0;
};

class PreviewActionTest : public ::testing::Test {
public:
    // The app state gets the same stub that the fixture holds, so what a test sets on speech is
    // what the actions see. VoicePreviews comes last because its dependencies are drawn from the
    // finished state.
    PreviewActionTest()
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.kokoroVoices = mixedKokoroCatalog();
        env.services.ttsService = speech;
        state = std::make_unique<AppState>(std::move(env));
        previews = std::make_unique<VoicePreviews>(
            VoicePreviews::Dependencies::fromServices(state->services(), *state));
    }
    VoicePreviewBrowserState& browser() { return *state->voices().voicePreviewBrowser(); }
    BackendVoiceOption voice(const char* id)
    {
        for (const auto& option : state->voices().voiceOptions(kokoroEngine))
            if (option.id == QLatin1StringView(id))
                return option;
        ADD_FAILURE() << "no voice " << id;
        return {};
    }
    // Stores the metadata the app expects at this moment, so the state must exist already and any
    // setting that should make the clip stale has to change after this call.
    void keepCurrentClip(const char* id)
    {
        speech->clips.insert(id, expectedVoicePreviewMetadata(*state, voice(id)));
    }
    // Differs from the expected metadata in the sentence alone, which is enough for the stub to
    // report the clip as old while it still has a path to play.
    void keepStaleClip(const char* id)
    {
        VoicePreviewMetadata stale = expectedVoicePreviewMetadata(*state, voice(id));
        stale.previewText = QStringLiteral("an older sentence");
        speech->clips.insert(id, stale);
    }
    // Returns once nothing more can run: either the request is over, or it waits on a making that
    // is still open. The second case is what lets tests look at the generating and waiting states.
    void play(const char* id, bool force = false)
    {
        handles.push_back(spawn(executor, previews->play(voice(id), force)));
        executor.runUntilIdle();
    }
    // Completing the making does not by itself run the rest of the request; the executor has to be
    // run afterwards before results can be checked.
    void finish(const char* error = nullptr)
    {
        speech->finish(error);
        executor.runUntilIdle();
    }
    // Works out the row state afresh from the app state and the current cache state, so it can be
    // asked at any step and never returns a remembered value.
    VoicePreviewActivityState::Kind activity(const char* id)
    {
        const BackendVoiceOption v = voice(id);
        return voicePreviewActivityState(*state, v, previews->cacheState(v)).kind;
    }
    QString status() { return browser().status(); }
    bool holdsRuntime() { return state->runtimeUnload().previewRuntimeActivityToken.has_value(); }

    // Members are destroyed in reverse order, so the task handles go first, then the previews, the
    // state and the stub, and the executor they were built on goes last. Keep this order when
    // adding members.
    ManualExecutor executor;
    std::shared_ptr<PreviewSpeech> speech = std::make_shared<PreviewSpeech>();
    std::unique_ptr<AppState> state;
    std::unique_ptr<VoicePreviews> previews;
    std::vector<TaskHandle<>> handles;
};

// Both paths use kokoroEngine, which works at namespace scope because constants in one source file
// are initialised in the order of their definitions.
const QString sarahKept = PreviewSpeech::keptPath(kokoroEngine, "af_sarah");
const QString sarahMade = PreviewSpeech::madePath(kokoroEngine, "af_sarah");

TEST_F(PreviewActionTest, OneRequestByTheStateOfTheKeptClip)
{
    using Kind = VoicePreviewActivityState::Kind;
    // One row of the table: the clip kept beforehand, what fails, and what must be seen at the
    // end. The length of makings is also the expected number of makings, so an empty list says
    // that the service must not be asked to make anything.
    struct Case {
        const char* name;
        enum { none, current, stale } kept;
        bool keptUnreadable;
        bool force;
        std::vector<bool> makings; // the force of each making
        const char* makingError;
        bool madeUnreadable;
        std::vector<QString> played;
        const char* status;
        Kind row;
        bool filesRemoved;
    };
    const Case cases[] = {
        {"a current clip plays at once",
         Case::current,
         false,
         false,
         {},
         nullptr,
         false,
         {sarahKept},
         "Playing Kokoro preview for Sarah.",
         Kind::playing,
         false},
        {"no clip is made first",
         Case::none,
         false,
         false,
         {false},
         nullptr,
         false,
         {sarahMade},
         "Playing Kokoro preview for Sarah.",
         Kind::playing,
         false},
        {"a stale clip is made again",
         Case::stale,
         false,
         false,
         {true},
         nullptr,
         false,
         {sarahMade},
         "Playing Kokoro preview for Sarah.",
         Kind::playing,
         false},
        {"a forced request makes a current clip again",
         Case::current,
         false,
         true,
         {true},
         nullptr,
         false,
         {sarahMade},
         "Playing Kokoro preview for Sarah.",
         Kind::playing,
         false},
        {"an unreadable kept clip is removed and made again",
         Case::current,
         true,
         false,
         {true},
         nullptr,
         false,
         {sarahMade},
         "Playing Kokoro preview for Sarah.",
         Kind::failed,
         true},
        {"a failed making plays the older clip",
         Case::stale,
         false,
         false,
         {true},
         "engine crashed",
         false,
         {sarahKept},
         "Kokoro preview failed for Sarah: engine crashed",
         Kind::failed,
         false},
        {"a failed making without a clip",
         Case::none,
         false,
         false,
         {false},
         "engine crashed",
         false,
         {},
         "Kokoro preview failed for Sarah: engine crashed",
         Kind::failed,
         false},
        {"a made clip that cannot play is not made again",
         Case::none,
         false,
         false,
         {false},
         nullptr,
         true,
         {},
         "Kokoro generated preview playback failed: cannot open",
         Kind::failed,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new stub, state and previews, so no clip, status or hold carries over.
        // The stub is replaced first because the environment takes it, and the clips are kept last
        // because their metadata is computed from the new state.
        speech = std::make_shared<PreviewSpeech>();
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.kokoroVoices = mixedKokoroCatalog();
        env.services.ttsService = speech;
        state = std::make_unique<AppState>(std::move(env));
        previews = std::make_unique<VoicePreviews>(
            VoicePreviews::Dependencies::fromServices(state->services(), *state));
        if (c.kept == Case::current)
            keepCurrentClip("af_sarah");
        else if (c.kept == Case::stale)
            keepStaleClip("af_sarah");
        if (c.keptUnreadable)
            speech->unreadable.insert(sarahKept);
        if (c.madeUnreadable)
            speech->unreadable.insert(sarahMade);

        play("af_sarah", c.force);
        // Walks through the makings one at a time: making i must be open before it is finished,
        // and no later one may have started. For the unreadable kept clip the list is {true}, so
        // exactly one forced making follows the failed playback.
        for (std::size_t i = 0; i < c.makings.size(); ++i) {
            ASSERT_EQ(speech->makings.size(), i + 1);
            EXPECT_EQ(speech->makings[i].force, c.makings[i]);
            EXPECT_EQ(activity("af_sarah"), Kind::generating);
            // The wording follows the force flag: a making that replaces a clip says
            // "Regenerating", a first one says "Preparing". Only the beginning is compared.
            EXPECT_TRUE(status().startsWith(c.makings[i] ? "Regenerating preview for Sarah..."
                                                         : "Preparing preview for Sarah..."))
                << status().toStdString();
            // A null makingError completes the making normally; a text makes it fail with that
            // message, which must then appear in the final status.
            finish(c.makingError);
        }
        EXPECT_EQ(speech->makings.size(), c.makings.size());
        EXPECT_EQ(speech->played, c.played);
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        // The table's row value is not compared as it stands. The unreadable kept clip is listed
        // as failed, but with neither a making error nor an unreadable made clip the condition
        // picks playing. The two "engine crashed" cases and the made clip that cannot play keep
        // failed.
        EXPECT_EQ(activity("af_sarah"),
                  c.row == Kind::failed && !c.makingError && !c.madeUnreadable ? Kind::playing : c.row)
            << "a fresh making clears the failure of the unreadable clip";
        // Files are removed after a playback failure, of a kept clip or of a made one. A failed
        // making removes nothing, which is why the older clip can still be played in that case.
        EXPECT_EQ(!speech->removed.empty(), c.filesRemoved);
        EXPECT_FALSE(browser().isGenerationRunning);
        // Held while a clip plays, given back when nothing does.
        EXPECT_EQ(holdsRuntime(), !c.played.empty());
    }
}

// There is room for a single waiting voice. Adam waits for Sarah, then Emma takes his place and
// his row falls back to generate, as if he had never been asked for. Sarah's making still runs to
// its end, and only then does Emma's begin.
TEST_F(PreviewActionTest, TheNewestRequestWaitsWhileAnotherVoiceIsMade)
{
    play("af_sarah");
    play("am_adam");
    EXPECT_EQ(activity("am_adam"), VoicePreviewActivityState::Kind::waiting);
    play("bf_emma");
    EXPECT_EQ(status(), QStringLiteral("Queued Emma as the next preview."));
    EXPECT_EQ(activity("bf_emma"), VoicePreviewActivityState::Kind::waiting);
    EXPECT_EQ(activity("am_adam"), VoicePreviewActivityState::Kind::generate); // replaced
    EXPECT_EQ(speech->makings.size(), 1u);

    finish(); // Sarah's clip is made but not played: Emma waits
    EXPECT_TRUE(speech->played.empty());
    // An assertion rather than an expectation, because the next line reads the second element.
    ASSERT_EQ(speech->makings.size(), 2u);
    EXPECT_EQ(speech->makings[1].voiceID, QStringLiteral("bf_emma"));
    EXPECT_EQ(status(), QStringLiteral("Preparing preview for Emma..."));
    finish();
    EXPECT_EQ(speech->played, (std::vector<QString>{PreviewSpeech::madePath(kokoroEngine, "bf_emma")}));
    EXPECT_EQ(status(), QStringLiteral("Playing Kokoro preview for Emma."));
    EXPECT_EQ(speech->makings.size(), 2u); // Adam was dropped
}

// A current clip needs no making, so it does not have to wait for the one in progress. Sarah's
// clip, finished later, must not interrupt Dora: it is only reported as prepared, and the hold on
// the runtime stays for the clip that is playing.
TEST_F(PreviewActionTest, AReadyClipPlaysWhileAnotherIsMade)
{
    keepCurrentClip("ef_dora");
    play("af_sarah");
    play("ef_dora");
    EXPECT_EQ(speech->played, (std::vector<QString>{PreviewSpeech::keptPath(kokoroEngine, "ef_dora")}));
    EXPECT_EQ(activity("ef_dora"), VoicePreviewActivityState::Kind::playing);
    EXPECT_EQ(activity("af_sarah"), VoicePreviewActivityState::Kind::generating);

    finish();
    EXPECT_EQ(speech->played.size(), 1u); // Dora goes on playing
    EXPECT_EQ(status(), QStringLiteral("Prepared preview for Sarah."));
    EXPECT_EQ(activity("af_sarah"), VoicePreviewActivityState::Kind::ready);
    EXPECT_TRUE(holdsRuntime());
}

TEST_F(PreviewActionTest, ChangedSettingsRefreshAClipThatCannotPlayAtOnce)
{
    keepCurrentClip("af_sarah");
    keepCurrentClip("ef_dora");
    // Must follow the two keeps. The speed is part of what the expected metadata covers, so this
    // one change turns both clips old; set earlier, the clips would have been stored with the new
    // speed and counted as current.
    state->services().speechSpeeds->setKokoroSpeed(1.5);
    play("af_sarah");
    ASSERT_EQ(speech->makings.size(), 1u);
    EXPECT_TRUE(speech->makings[0].force);
    EXPECT_EQ(status(), QStringLiteral("Regenerating preview for Sarah..."));
    play("ef_dora"); // stale as well: waits
    // Asking again for the voice that is already being made starts no second making.
    play("af_sarah", false);
    EXPECT_EQ(speech->makings.size(), 1u);
    browser().setActiveVoiceID(engineVoiceKey(kokoroEngine, "other")); // something else plays by then
    // The waiting voice and its ID are held separately, so both are cleared. With nothing waiting
    // and another voice active, the finished clip is neither played nor followed by another
    // making, and the status says "Refreshed" because Sarah had a clip before.
    browser().pendingVoice.reset();
    browser().setPendingVoiceID(std::nullopt);
    finish();
    EXPECT_EQ(status(), QStringLiteral("Refreshed preview for Sarah."));
}

// Dora's clip counts as current, so it is tried at once and fails to open while Sarah's is being
// made. The repair then takes the waiting place instead of running beside the first making.
TEST_F(PreviewActionTest, AnUnreadableClipWhileAnotherIsMadeWaitsInsteadOfASecondMaking)
{
    keepCurrentClip("ef_dora");
    speech->unreadable.insert(PreviewSpeech::keptPath(kokoroEngine, "ef_dora"));
    play("af_sarah");
    play("ef_dora");
    EXPECT_EQ(status(), QStringLiteral("Saved preview was unreadable; regenerating Dora..."));
    EXPECT_EQ(speech->makings.size(), 1u);
    EXPECT_EQ(activity("ef_dora"), VoicePreviewActivityState::Kind::waiting);
    finish();
    ASSERT_EQ(speech->makings.size(), 2u);
    EXPECT_EQ(speech->makings[1].voiceID, QStringLiteral("ef_dora"));
    // The force flag survives the wait. A voice that simply has no clip is made with force false,
    // as the table above shows, so true here means that the request was remembered as a repair.
    EXPECT_TRUE(speech->makings[1].force);
    finish();
    EXPECT_EQ(speech->played, (std::vector<QString>{PreviewSpeech::madePath(kokoroEngine, "ef_dora")}));
}

TEST_F(PreviewActionTest, RefusedRequestsNeverReachTheService)
{
    // A copy of a real voice with one field changed, so the refusal can depend on that field
    // alone. The first copy names another engine, the second an ID that the catalog does not have.
    BackendVoiceOption outside = voice("af_sarah");
    outside.backendID = QString(EngineIdentifier::pocketTTS);
    handles.push_back(spawn(executor, previews->play(outside, false)));
    executor.runUntilIdle();
    EXPECT_EQ(status(), QStringLiteral("Voice previews are not available for pocket_tts_mlx."));
    EXPECT_EQ(browser().previewAvailabilityByBackendID().value(outside.backendID),
              UnifiedVoicePickerPreviewAvailability::unsupported);

    BackendVoiceOption removed = voice("af_sarah");
    removed.id = QStringLiteral("removed_voice");
    handles.push_back(spawn(executor, previews->play(removed, false)));
    executor.runUntilIdle();
    EXPECT_EQ(status(),
              QStringLiteral("Switch to Kokoro and choose a selectable voice before using previews."));
    // Both refusals come before any question to the service: the cache is not read, nothing
    // playing is stopped, no clip is made and no hold is taken.
    EXPECT_EQ(speech->cacheQuestions, 0);
    EXPECT_EQ(speech->stops, 0);
    EXPECT_TRUE(speech->makings.empty());
    EXPECT_FALSE(holdsRuntime());
}

// The end of a clip does two separate things. The hold is given back whichever engine is named,
// but the row and the status go idle only when the engine is the one of the active voice.
TEST_F(PreviewActionTest, TheEndOfPlaybackIdlesItsEnginesRowAndGivesBackTheRuntime)
{
    keepCurrentClip("af_sarah");
    play("af_sarah");
    ASSERT_TRUE(holdsRuntime());
    handlePreviewPlaybackFinished(*state, QStringLiteral("other_engine"));
    EXPECT_EQ(activity("af_sarah"), VoicePreviewActivityState::Kind::playing); // another engine's clip ended
    EXPECT_FALSE(holdsRuntime());

    // Played again because the first end has already given back the hold; the second end is then
    // checked from a state in which both the row and the hold should change.
    play("af_sarah");
    handlePreviewPlaybackFinished(*state, kokoroEngine);
    EXPECT_EQ(activity("af_sarah"), VoicePreviewActivityState::Kind::ready);
    EXPECT_EQ(status(), VoicePreviewBrowserState::defaultStatus);
    EXPECT_FALSE(holdsRuntime());
    EXPECT_FALSE(state->runtimeUnload().hasInteractiveRuntimeActivity());
}

// A clip that ends while the next one is still made gives its hold back; the making itself must keep the
// engine from both unloads until it ends.
TEST_F(PreviewActionTest, AMakingKeepsTheRuntimeBetweenTwoClipsAndItsEndLetsTheUnloadsLookAgain)
{
    speech->resident = true;
    InteractiveRuntimeUnloadState& unload = state->runtimeUnload();
    const auto idleArmed = [&] { return unload.idleRuntimeUnloadDeadline().has_value(); };

    keepCurrentClip("ef_dora");
    play("af_sarah"); // made
    play("ef_dora");  // plays at once
    ASSERT_EQ(speech->played, (std::vector<QString>{PreviewSpeech::keptPath(kokoroEngine, "ef_dora")}));

    // The steps run in order and each starts from what the one before left, so they cannot be
    // reordered. The active flag is the expected answer of three questions: whether there is
    // activity, whether the runtime is in use, and whether previews block the unload under memory
    // pressure.
    struct Moment {
        const char* name;
        std::function<void()> step;
        bool active, idleArmed;
    };
    const Moment moments[] = {
        {"Dora ends while Sarah is made", [&] { handlePreviewPlaybackFinished(*state, kokoroEngine); }, true,
         false},
        {"Sarah's making fails with no older clip", [&] { finish("no synthesis"); }, false, true},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        moment.step();
        // The first step runs no tasks by itself, so work it may have queued is run here before
        // the checks.
        executor.runUntilIdle();
        EXPECT_FALSE(holdsRuntime());
        EXPECT_EQ(unload.hasInteractiveRuntimeActivity(), moment.active);
        EXPECT_EQ(unload.isInteractiveRuntimeInUse(), moment.active);
        EXPECT_EQ(unload.memoryPressure().memoryPressureRuntimeUnloadBlocker(),
                  moment.active ? std::optional(MemoryPressureRuntimeUnloadBlocker::preview) : std::nullopt);
        EXPECT_EQ(idleArmed(), moment.idleArmed);
    }
}

// The browser's player alone protects the runtime: a playing clip is interactive work with or without
// its hold.
TEST_F(PreviewActionTest, APlayingClipProtectsTheRuntimeWithoutItsHold)
{
    keepCurrentClip("af_sarah");
    play("af_sarah");
    InteractiveRuntimeUnloadState& unload = state->runtimeUnload();
    // Ends the activity and empties the stored token in one step, so the later end of playback
    // finds no token to end a second time. What still protects the runtime afterwards is the
    // playing clip.
    unload.endInteractiveRuntimeActivity(std::exchange(unload.previewRuntimeActivityToken, std::nullopt));
    EXPECT_TRUE(unload.hasInteractiveRuntimeActivity());
    EXPECT_EQ(unload.memoryPressure().memoryPressureRuntimeUnloadBlocker(),
              MemoryPressureRuntimeUnloadBlocker::preview);
    handlePreviewPlaybackFinished(*state, kokoroEngine);
    EXPECT_FALSE(unload.hasInteractiveRuntimeActivity());
}

// No clip is kept, so the favourite goes through a making like any other request. The favourite is
// found by the key built from engine and voice ID, not by its names.
TEST_F(PreviewActionTest, AFavouritePreviewPlaysThroughTheSameQueue)
{
    state->voices().setLightningVoiceFavorites(
        {{kokoroEngine, QStringLiteral("af_sarah"), QStringLiteral("Kokoro"), QStringLiteral("Sarah")}});
    handles.push_back(
        spawn(executor, previewLightningVoiceFavorite(*state, *previews,
                                                      engineVoiceKey(kokoroEngine, "af_sarah"), false)));
    executor.runUntilIdle();
    ASSERT_EQ(speech->makings.size(), 1u);
    finish();
    EXPECT_EQ(speech->played, (std::vector<QString>{sarahMade}));
}

class PronunciationPreviewTest : public PreviewActionTest {
public:
    void preview(const QString& text)
    {
        handles.push_back(spawn(executor, previews->previewPronunciation(text)));
        executor.runUntilIdle();
    }
    PronunciationEditor& editor() { return state->pronunciation(); }
};

TEST_F(PronunciationPreviewTest, BlankTextIsRefused)
{
    // Set beforehand so that the refusal has something to clear; otherwise an empty state at the
    // end would prove nothing.
    editor().setPronunciationPreviewOperationState(PronunciationPreviewOperationState::completed);
    preview(QStringLiteral("  \n\t "));
    EXPECT_EQ(editor().pronunciationStatus(), emptyPronunciationPreviewRefusal);
    EXPECT_FALSE(editor().pronunciationPreviewOperationState());
    EXPECT_TRUE(speech->phrases.empty());
    EXPECT_FALSE(holdsRuntime());
}

TEST_F(PronunciationPreviewTest, SpeaksWithTheEditorsEngineAndItsPreferredVoice)
{
    // Passes the backend that is already selected and names only a new voice. The editor's engine
    // is set separately, and the phrase must use that engine together with the preferred voice.
    state->services().voiceSelection->selectBackend(state->voices().selectedBackendID(),
                                                    QStringLiteral("bf_emma"));
    editor().setPronunciationEditorBackendID(kokoroEngine);
    preview(QStringLiteral("  GIF \n"));
    // The surrounding spaces and the line break are trimmed: "  GIF \n" reaches synthesis as
    // "GIF".
    ASSERT_EQ(speech->phrases.size(), 1u);
    EXPECT_EQ(speech->phrases[0],
              std::make_tuple(QStringLiteral("GIF"), QStringLiteral("bf_emma"), kokoroEngine));
    // Completed refers to the synthesis request, not to the sound. The playing flag and the hold
    // last until the end of playback is reported below.
    EXPECT_EQ(editor().pronunciationPreviewOperationState(), PronunciationPreviewOperationState::completed);
    EXPECT_EQ(editor().pronunciationStatus(), QStringLiteral("Previewing Kokoro with voice Emma."));
    EXPECT_TRUE(editor().isPlayingPronunciationPreview());
    EXPECT_TRUE(holdsRuntime()); // until the phrase has played
    handlePreviewPlaybackFinished(*state, kokoroEngine);
    EXPECT_FALSE(editor().isPlayingPronunciationPreview());
    EXPECT_FALSE(holdsRuntime());
}

// The phrase must go on using the token already held. Storing a second one over it would lose the
// handle needed to end the first activity.
TEST_F(PronunciationPreviewTest, KeepsTheHoldOfAVoicePreview)
{
    keepCurrentClip("af_sarah");
    play("af_sarah");
    const auto token = state->runtimeUnload().previewRuntimeActivityToken;
    ASSERT_TRUE(token);
    preview(QStringLiteral("word"));
    EXPECT_EQ(state->runtimeUnload().previewRuntimeActivityToken, token);
}

// No end of playback is reported after a failed synthesis, so the failure itself has to clear the
// playing flag and give back the hold.
TEST_F(PronunciationPreviewTest, AFailureEndsTheHoldAtOnce)
{
    speech->phraseFailure = "no engine";
    preview(QStringLiteral("word"));
    EXPECT_EQ(editor().pronunciationStatus(), QStringLiteral("Preview playback failed: no engine"));
    EXPECT_EQ(editor().pronunciationPreviewOperationState(), PronunciationPreviewOperationState::failed);
    EXPECT_FALSE(editor().isPlayingPronunciationPreview());
    EXPECT_FALSE(holdsRuntime());
    EXPECT_FALSE(state->runtimeUnload().hasInteractiveRuntimeActivity());
}

TEST_F(PronunciationPreviewTest, AppliedOverridesReachSynthesisAndAreSaved)
{
    editor().setPronunciationOverrides(
        {{QUuid::createUuid(), kokoroEngine, QStringLiteral("GIF"), QStringLiteral("jif"), true}});
    // Applying has two effects, and each is checked outside the editor: the service's applier
    // turns "a GIF" into "a jif", and one override can be loaded again from the preferences.
    previews->applyPronunciationOverrides();
    EXPECT_EQ(state->services()
                  .pronunciationOverrideApplier->apply(QStringLiteral("a GIF"), kokoroEngine)
                  .outputText(),
              QStringLiteral("a jif"));
    EXPECT_EQ(PronunciationOverride::loadAll(*state->preferences().standard).size(), 1u);
}

} // namespace
} // namespace vz::test
