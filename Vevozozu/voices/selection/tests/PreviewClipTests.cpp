#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/voices/selection/VoicePreviewBrowserRows.h"
#include "Vevozozu/voices/selection/VoicePreviewClips.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "Vevozozu/voices/selection/tests/PreviewSpeechStub.h"
#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

using namespace VoiceSelection;

const QString kokoro(EngineIdentifier::tindrel);

// Keeps one clip per voice with the record it was made with, and answers as the speech service does.
class PreviewClipShelf final : public PreviewSpeechStub {
public:
    VoicePreviewCacheState voicePreviewCacheEntry(const QString& backendID, const QString& voiceID,
                                                  const VoicePreviewMetadata& expected) const override
    {
        asked.push_back(expected);
        const auto kept = clips.constFind(backendID + u'/' + voiceID);
        if (kept == clips.cend())
            return {};
        const auto kind =
            kept->matches(expected) ? VoicePreviewCacheState::Kind::ready : VoicePreviewCacheState::Kind::old;
        return {kind, VoicePreviewCacheEntry{QStringLiteral("/clips/a.wav"), QStringLiteral("/clips/a.json"),
                                             *kept}};
    }

    QHash<QString, VoicePreviewMetadata> clips;
    mutable std::vector<VoicePreviewMetadata> asked;
};

class PreviewClipTest : public ::testing::Test {
public:
    PreviewClipTest()
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.kokoroVoices = mixedKokoroCatalog();
        env.services.ttsService = shelf;
        state = std::make_unique<AppState>(std::move(env));
        previews = std::make_unique<VoicePreviews>(
            VoicePreviews::Dependencies::fromServices(state->services(), *state));
        browser().setLanguageSelection({});
        browser().setRatingFilter(VoicePreviewRatingFilter::alphabetical);
    }
    VoicePreviewBrowserState& browser() { return *state->voices().voicePreviewBrowser(); }
    BackendVoiceOption voice(const char* id)
    {
        for (const auto& option : state->voices().voiceOptions(kokoro))
            if (option.id == QLatin1StringView(id))
                return option;
        ADD_FAILURE() << "no voice " << id;
        return {};
    }
    void setSpeed(double speed) { state->services().speechSpeeds->setKokoroSpeed(speed); }
    void addOverride(const QString& backendID, const char* written, bool enabled = true)
    {
        auto overrides = state->pronunciation().pronunciationOverrides();
        overrides.push_back(
            {QUuid::createUuid(), backendID, QString::fromUtf8(written), QStringLiteral("say"), enabled});
        state->pronunciation().setPronunciationOverrides(std::move(overrides));
    }
    VoicePreviewBrowserRow row(const char* id)
    {
        for (const auto& r : voicePreviewBrowserRows(*state, *previews))
            if (r.voice.id == QLatin1StringView(id))
                return r;
        ADD_FAILURE() << "no row " << id;
        return {};
    }

    ManualExecutor executor;
    std::shared_ptr<PreviewClipShelf> shelf = std::make_shared<PreviewClipShelf>();
    std::unique_ptr<AppState> state;
    std::unique_ptr<VoicePreviews> previews;
};

TEST_F(PreviewClipTest, theSnapshotDescribesSpeedAndOverrides)
{
    struct Case {
        const char* name;
        QString backendID;
        double speed;
        int overrides;
        QString badge;
        std::vector<QString> details;
    };
    const QList<Case> cases = {
        {"kokoro at its usual speed", kokoro, 1.0, 0, "Speed 1.00x", {"Kokoro speed 1.00x"}},
        {"kokoro faster, with overrides",
         kokoro,
         1.25,
         2,
         "Speed 1.25x",
         {"Kokoro speed 1.25x", "2 pronunciation override(s)"}},
        {"an engine without speed settings",
         QStringLiteral("other-engine"),
         1.5,
         0,
         "Default",
         {"Default synthesis settings"}},
        {"an engine with only overrides",
         QStringLiteral("other-engine"),
         1.0,
         1,
         "Default",
         {"1 pronunciation override(s)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state->pronunciation().setPronunciationOverrides({});
        setSpeed(c.speed);
        for (int i = 0; i < c.overrides; ++i)
            addOverride(c.backendID, i == 0 ? "Qt" : "GUI");
        // A disabled rule and another engine's rule change nothing.
        addOverride(c.backendID, "off", false);
        addOverride(QStringLiteral("third-engine"), "elsewhere");
        const auto snapshot = voicePreviewGenerationSnapshot(*state, c.backendID, QStringLiteral("v"));
        EXPECT_EQ(snapshot.badge, c.badge);
        EXPECT_EQ(snapshot.details, c.details);
        EXPECT_EQ(snapshot.signature.size(), 64);
    }
}

TEST_F(PreviewClipTest, aClipGoesOldWhenSpeedOverridesOrTheSpokenNameChange)
{
    shelf->clips.insert(kokoro + QStringLiteral("/af_sarah"),
                        expectedVoicePreviewMetadata(*state, voice("af_sarah")));
    EXPECT_EQ(row("af_sarah").cacheState.kind, VoicePreviewCacheState::Kind::ready);
    EXPECT_EQ(row("af_sarah").generatedWithBadge, QStringLiteral("Speed 1.00x"));
    EXPECT_EQ(row("am_adam").cacheState.kind, VoicePreviewCacheState::Kind::missing);
    EXPECT_EQ(row("am_adam").activityState.kind, VoicePreviewActivityState::Kind::generate);

    // Another engine's rule leaves the clip current.
    addOverride(QStringLiteral("other-engine"), "Qt");
    EXPECT_EQ(row("af_sarah").cacheState.kind, VoicePreviewCacheState::Kind::ready);

    const std::vector<std::function<void()>> changes = {
        [&] { setSpeed(1.5); },
        [&] { addOverride(kokoro, "Qt"); },
        [&] {
            browser().setSpokenNameOverrides(
                {{kokoro, {{QStringLiteral("af_sarah"), QStringLiteral("Sally")}}}});
        },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        shelf->clips.insert(kokoro + QStringLiteral("/af_sarah"),
                            expectedVoicePreviewMetadata(*state, voice("af_sarah")));
        changes[i]();
        const auto stale = row("af_sarah");
        EXPECT_EQ(stale.cacheState.kind, VoicePreviewCacheState::Kind::old);
        // The kept clip still plays, under the badge it was made with.
        EXPECT_EQ(stale.activityState.kind, VoicePreviewActivityState::Kind::ready);
        ASSERT_TRUE(stale.cacheState.entry && stale.cacheState.entry->metadata);
        EXPECT_EQ(stale.generatedWithBadge, stale.cacheState.entry->metadata->generatedWith.badge);
    }

    // What the service was asked about: the voice, its names and the sentence the preview says.
    const auto sarah = std::find_if(shelf->asked.rbegin(), shelf->asked.rend(),
                                    [](const VoicePreviewMetadata& m) { return m.voiceID == u"af_sarah"; });
    ASSERT_NE(sarah, shelf->asked.rend());
    const VoicePreviewMetadata& last = *sarah;
    EXPECT_EQ(last.cacheVersion, 1);
    EXPECT_EQ(last.voiceID, QStringLiteral("af_sarah"));
    EXPECT_EQ(last.spokenName, QStringLiteral("Sally"));
    EXPECT_EQ(last.previewText,
              QStringLiteral("You are listening to Sally and this is what my voice sounds like."));
}

TEST_F(PreviewClipTest, theEndOfAPreviewIdlesItsEngineAndAlwaysReleasesTheHold)
{
    struct Case {
        const char* name;
        std::optional<QString> finished;
        bool activeCleared;
        bool pronunciationEnded;
    };
    const QList<Case> cases = {
        {"this engine's clip", kokoro, true, true},
        {"another engine's clip", QStringLiteral("other-engine"), false, false},
        {"an engine not named", std::nullopt, false, false},
    };
    const QString active = kokoro + QStringLiteral("::af_sarah");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        browser().setActiveVoiceID(active);
        browser().setStatus(QStringLiteral("Playing Kokoro preview for Sarah."));
        state->pronunciation().setPronunciationEditorBackendID(kokoro);
        state->pronunciation().setIsPlayingPronunciationPreview(true);
        auto& unload = state->runtimeUnload();
        unload.previewRuntimeActivityToken =
            unload.beginInteractiveRuntimeActivity(InteractiveRuntimeActivityKind::preview);
        ASSERT_TRUE(unload.hasInteractiveRuntimeActivity());

        handlePreviewPlaybackFinished(*state, c.finished);

        EXPECT_EQ(browser().activeVoiceID(), c.activeCleared ? std::nullopt : std::optional(active));
        EXPECT_EQ(browser().status() == VoicePreviewBrowserState::defaultStatus, c.activeCleared);
        EXPECT_EQ(state->pronunciation().isPlayingPronunciationPreview(), !c.pronunciationEnded);
        EXPECT_EQ(unload.previewRuntimeActivityToken, std::nullopt);
        // A row or pronunciation preview still playing keeps the engine in use by itself.
        EXPECT_EQ(unload.hasInteractiveRuntimeActivity(), !c.activeCleared);
    }
}

} // namespace
} // namespace vz::test
