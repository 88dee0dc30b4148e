#pragma once
// The voice previews and the pronunciation editor's preview, over one state with the speech service and
// the pronunciation override applier they were made with.
//
// Playing a voice's preview: a current kept clip plays at once; otherwise the clip is made through the
// speech service, one voice at a time with at most one more waiting (the newest request), and played
// when nothing else was asked for meanwhile. A stale clip is made again; an unreadable one is removed and
// made again once; a failed making still plays the older clip. Progress and failures reach the rows and
// the status line only through the browser state. The previews hold the engine runtime with one
// activity token, released when a clip ends or a making ends with nothing playing.
//
// A task it returns keeps what it needs: it may outlive this object, and the state may go away while it
// waits. Main thread only.

#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "platform/async/Task.h"

#include <QString>
#include <functional>
#include <memory>

namespace vz {

class AppState;
struct AppStateServices;
class PronunciationOverrideApplier;
class SpeechSynthesizing;

class VoicePreviews {
public:
    struct Dependencies {
        AppState& state;
        std::shared_ptr<SpeechSynthesizing> speech;
        // Where an applied override list goes for the synthesis that starts afterwards.
        std::shared_ptr<PronunciationOverrideApplier> overrides;
        // A picker with clips of its own answers for their state and plays them; none: the speech
        // service's clips, played here.
        std::function<VoicePreviewCacheState(const BackendVoiceOption&)> clipState;
        std::function<Task<>(BackendVoiceOption voice, bool forceRegenerate)> player;

        // The speech service and the applier from those the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state);
    };
    explicit VoicePreviews(Dependencies dependencies);

    AppState& state() const { return m_state; }

    // Never throws.
    Task<> play(BackendVoiceOption voice, bool forceRegenerate);
    // Through the player it was given when there is one, else play.
    Task<> request(BackendVoiceOption voice, bool forceRegenerate);
    // The answer for the voice's kept clip: of the clip state it was given, else of the speech service.
    VoicePreviewCacheState cacheState(const BackendVoiceOption& voice) const;

    // The field's text spoken with the editor's engine and its preferred voice on the preview player,
    // reported in the editor's status line. Holds the engine runtime (the token shared with the voice
    // previews) until the phrase ends playing or fails. Never throws.
    Task<> previewPronunciation(QString text);
    // Synthesis that starts afterwards reads the current list; the list is saved.
    void applyPronunciationOverrides();

private:
    AppState& m_state;
    std::shared_ptr<SpeechSynthesizing> m_speech;
    std::shared_ptr<PronunciationOverrideApplier> m_overrides;
    std::function<VoicePreviewCacheState(const BackendVoiceOption&)> m_clipState;
    std::function<Task<>(BackendVoiceOption, bool)> m_player;
};

} // namespace vz
