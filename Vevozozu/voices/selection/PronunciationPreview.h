#pragma once
// The pronunciation editor's preview buttons: the field's text spoken with the editor's engine and its
// preferred voice on the preview player, reported in the editor's status line; and the hand-over of an
// edited override list to synthesis.

#include "platform/async/Task.h"

#include <QString>

namespace vz {

class AppState;

namespace VoiceSelection {

inline const QString emptyPronunciationPreviewRefusal =
    QStringLiteral("Add text before testing a pronunciation preview.");

// Holds the engine runtime (the token shared with the voice previews) until the phrase ends playing or
// fails. Never throws.
Task<> previewPronunciation(AppState& state, QString text);
// Synthesis that starts afterwards reads the current list; the list is saved.
void applyPronunciationOverrides(AppState& state);

} // namespace VoiceSelection
} // namespace vz
