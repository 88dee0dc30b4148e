#pragma once
// Playing a voice's preview: a current kept clip plays at once; otherwise the clip is made through the
// speech service, one voice at a time with at most one more waiting (the newest request), and played
// when nothing else was asked for meanwhile. A stale clip is made again; an unreadable one is removed and
// made again once; a failed making still plays the older clip. Progress and failures reach the rows and
// the status line only through the browser state. The previews hold the engine runtime with one
// activity token, released when a clip ends or a making ends with nothing playing.

#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "platform/async/Task.h"

namespace vz {

class AppState;

namespace VoiceSelection {

// The engine is catalogued and still lists the voice.
bool canPreviewVoice(const AppState& state, const BackendVoiceOption& voice);
// Never throws; the state may go away while it waits.
Task<> playVoicePreview(AppState& state, BackendVoiceOption voice, bool forceRegenerate);
// Through the voices' installed preview follow-up when there is one, else playVoicePreview.
Task<> requestVoicePreview(AppState& state, BackendVoiceOption voice, bool forceRegenerate);

} // namespace VoiceSelection
} // namespace vz
