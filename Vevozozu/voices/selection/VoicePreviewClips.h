#pragma once
// What a voice's preview clip is measured against, and the end of a preview's playback. A kept clip is
// current while it was made for the same engine, voice, names, sentence and synthesis settings (speed
// and the engine's pronunciation overrides, through their settings signature); any change makes it old.

#include "Vevozozu/voices/catalog/BackendVoiceOption.h"

#include <QString>
#include <optional>

namespace vz {

class AppState;

namespace VoiceSelection {

// The synthesis settings a preview of the voice would be made with now, with a badge and detail lines.
VoicePreviewGenerationSnapshot voicePreviewGenerationSnapshot(const AppState& state, const QString& backendID,
                                                              const QString& voiceID);
// The record a current clip of the voice carries, dated now.
VoicePreviewMetadata expectedVoicePreviewMetadata(const AppState& state, const BackendVoiceOption& voice);

// The previews' one hold on the engine runtime: taken once, kept across previews, given back whole.
void ensurePreviewRuntimeActivity(AppState& state);
void releasePreviewRuntimeActivity(AppState& state);

// The speech service's end-of-preview call: the browser's playing row of that engine goes idle, a
// pronunciation preview of that engine ends, and the preview's hold on the engine is released in
// every case.
void handlePreviewPlaybackFinished(AppState& state, const std::optional<QString>& backendID);

} // namespace VoiceSelection
} // namespace vz
