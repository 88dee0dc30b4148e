#pragma once
// A state on a hand-driven loop with in-memory preferences and a small Kokoro catalogue in every filter
// language (both English accents) and one the engine does not offer.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "Vevozozu/voices/selection/VoicePreviewClips.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vz::test {

inline const QString kokoroID(EngineIdentifier::tindrel);

class VoiceStateTest : public ::testing::Test {
public:
    AppState& state()
    {
        if (!m_state) {
            AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
            env.preferences = AppStatePreferenceStores::sharing(defaults);
            env.kokoroVoices = catalog;
            env.backends = backends;
            if (customize)
                customize(env);
            m_state = std::make_unique<AppState>(std::move(env));
        }
        return *m_state;
    }
    // The engines' speeds the state mirrors, as the picker holds them.
    EngineSpeedSettings& speeds() { return *state().services().speechSpeeds; }
    // Over the state's own speech service, as the application makes them; the clip state and the player
    // below answer in its place while a test gives them.
    const std::shared_ptr<VoicePreviews>& voicePreviews()
    {
        if (!m_previews) {
            auto dependencies = VoicePreviews::Dependencies::fromServices(state().services(), state());
            dependencies.clipState = [this](const BackendVoiceOption& voice) {
                if (previewClipState)
                    return previewClipState(voice);
                return state().services().ttsService->voicePreviewCacheEntry(
                    voice.backendID, voice.id, VoiceSelection::expectedVoicePreviewMetadata(state(), voice));
            };
            dependencies.player = [this](BackendVoiceOption voice, bool force) {
                return previewPlayer ? previewPlayer(std::move(voice), force)
                                     : m_previews->play(std::move(voice), force);
            };
            m_previews = std::make_shared<VoicePreviews>(std::move(dependencies));
        }
        return m_previews;
    }
    // The choices the selection was told of, from the first ask on.
    const QList<SelectedVoiceChoice>& choices()
    {
        if (!m_choicesConnected) {
            QObject::connect(state().services().voiceSelection.get(), &SelectedVoiceSettings::chosen,
                             [this](const SelectedVoiceChoice& choice) { m_choices.append(choice); });
            m_choicesConnected = true;
        }
        return m_choices;
    }
    void rebuild()
    {
        m_previews.reset();
        m_state.reset();
        m_choices.clear();
        m_choicesConnected = false;
    }

    BackendVoiceOption option(const QString& voiceID)
    {
        for (const auto& o : state().voices().voiceOptions(kokoroID))
            if (o.id == voiceID)
                return o;
        ADD_FAILURE() << "no voice " << voiceID.toStdString();
        return {};
    }
    QString status() { return state().status().interactionStatus(); }

    // A Playlist read plays (or is paused) on the timeline.
    void playTimeline(bool paused)
    {
        auto metrics = state().queue().queueTransportMetrics();
        metrics.hasActiveTimelinePlayback = true;
        state().queue().setQueueTransportMetrics(metrics);
        state().playback().setIsPlaybackPaused(paused);
    }

    // A Kokoro read of the voice is the one playing on the timeline.
    void readKokoroVoice(const QString& voiceID)
    {
        QueueItem item;
        item.id = QUuid::createUuid();
        item.backendID = kokoroID;
        item.voiceID = voiceID;
        item.playbackState = PlaybackTimelineState::playing;
        // The queue's hook reports it playing; then the test's own transport metrics go back, with it first.
        QueueTransportMetrics metrics = state().queue().queueTransportMetrics();
        QList<QueueItem> items = state().queue().queueItems();
        items.append(item);
        state().queue().setQueueItems(items);
        metrics.firstPlayingItemID = item.id;
        state().queue().setQueueTransportMetrics(metrics);
    }

    ManualExecutor executor;
    QList<BackendDefinition> backends = BackendDefinition::builtInBackends();
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<const KokoroVoiceCatalog> catalog = mixedKokoroCatalog();
    // Services and the like a test puts into the state before it is built.
    std::function<void(AppStateEnvironment&)> customize;
    std::function<VoicePreviewCacheState(const BackendVoiceOption&)> previewClipState;
    std::function<Task<>(BackendVoiceOption, bool)> previewPlayer;

private:
    std::unique_ptr<AppState> m_state;
    std::shared_ptr<VoicePreviews> m_previews;
    QList<SelectedVoiceChoice> m_choices;
    bool m_choicesConnected = false;
};

} // namespace vz::test
