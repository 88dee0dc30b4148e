#pragma once
// The preview browser's list of the browsed engine's voices: each voice's spoken name and preview
// sentence, narrowed by the search text, the rating menu and the language filter, with the state of its
// kept clip and of its preview, in the rating menu's order. Nothing is stored; every read rebuilds it.

#include "Vevozozu/voices/catalog/VoicePreviewBrowserRow.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

class AppState;
class VoicePreviews;

namespace VoiceSelection {

// The clips' states come from the previews.
QList<VoicePreviewBrowserRow> voicePreviewBrowserRows(const AppState& state, const VoicePreviews& previews);
// The rows grouped by language: one untitled "all" section when they span fewer than two languages, else
// one per filter language in menu order (rows of other languages are then in none); empty without rows.
QList<VoicePreviewBrowserSection> voicePreviewBrowserSections(const AppState& state,
                                                              const VoicePreviews& previews);
// The engine's voices in the order the voice lists give them.
QList<BackendVoiceOption> previewVoiceOptions(const AppState& state, const QString& backendID);
// query: the trimmed, lower-cased search text. Nothing when a filter leaves the voice out.
std::optional<VoicePreviewBrowserRow> voicePreviewBrowserRow(const AppState& state,
                                                             const VoicePreviews& previews,
                                                             const BackendVoiceOption& voice,
                                                             const QString& query);

} // namespace VoiceSelection
} // namespace vz
