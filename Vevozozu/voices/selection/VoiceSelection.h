#pragma once
// The application state's side of choosing an engine and a voice: names and labels, an engine's voices,
// ratings, the registries' reload, the reconciliation of the selected voice, the selection lock, the
// change of engine or voice in each state of the player, and the picker's engine and preview
// availability. Cheap synchronous reads and small actions over the state, main thread only. Actions
// never throw: a refusal writes one sentence to the interaction status, and actions the user can have
// refused return whether they took effect.

#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "Vevozozu/voices/catalog/UnifiedVoicePickerMetadata.h"
#include "Vevozozu/voices/catalog/VoiceFavoriteRating.h"

#include <QString>
#include <QStringList>

namespace vz {

class AppState;
class PreferenceStore;

namespace VoiceSelection {

// Names --------------------------------------------------------------------------------------------

// From the offered engines, else the catalogue, else the identifier itself.
QString backendDisplayName(const AppState& state, const QString& backendID);
// The spoken name the user gave the voice, else its own name.
QString displayName(const AppState& state, const BackendVoiceOption& voice);
// Also names imported voices of engines the catalogue does not offer; an unknown voice is its identifier.
QString voiceDisplayName(const AppState& state, const QString& voiceID, const QString& backendID);
VoiceFavoriteRating favoriteRating(const AppState& state, const QString& voiceID);
// The rating's glyphs and a space before the name; nothing before an unrated voice.
QString voiceLabelWithRating(const AppState& state, const QString& voiceID, const QString& backendID);

// What the views name as the speaking voice and engine: the selected ones, or the built-in test model
// while it speaks in their place. The engine is empty when the selected one is not offered.
QString speakingVoiceName(const AppState& state);
QString speakingEngineName(const AppState& state);

// Voices -------------------------------------------------------------------------------------------

QList<BackendVoiceOption> voiceOptions(const AppState& state, const QString& backendID);
QStringList voiceIDs(const AppState& state, const QString& backendID);
// The selected voice when the engine is selected and lists it, else the engine's saved voice, its
// default voice or its first, whichever it lists first; empty when it lists none.
QString preferredVoiceID(const AppState& state, const QString& backendID);

// Ratings ------------------------------------------------------------------------------------------

// Moves the voice into exactly its rating's sets, saves all four and reports by voice identifier.
void setVoiceRating(AppState& state, VoiceFavoriteRating rating, const QString& voiceID);

// Registries and reconciliation --------------------------------------------------------------------

void reloadImportedVoices(AppState& state, const QString& backendID);
// Read start's check before a read: a selected voice the engine no longer lists is replaced and saved.
void reconcileSelectedVoice(AppState& state, const QString& backendID);

// Lock ---------------------------------------------------------------------------------------------

// Locked while a paused read's change is prepared and while a read plays; open while nothing plays
// and while a Playlist read is paused.
bool isVoiceSelectionLocked(const AppState& state);
QString voiceSelectionHelpText(const AppState& state);

// Changes ------------------------------------------------------------------------------------------

inline const QString activePlaybackRefusal =
    QStringLiteral("Finish or stop Zero Zov before changing the voice or engine.");
inline const QString playingRefusal = QStringLiteral("Pause playback to change voices or engines.");
inline const QString switchInProgressRefusal =
    QStringLiteral("The paused voice or engine change is still being prepared.");

// The selection is written by its owner, SelectedVoiceSettings, which the state only mirrors. A choice made
// here while nothing plays is followed by the voice worker reset (and the warm-up after it); one made
// while a Playlist read is paused, by the paused read's change.

// The engine change while nothing plays: refused during playback; returns whether the engine is selected.
bool setSelectedBackendID(AppState& state, const QString& backendID);
// The voice change of the selected engine while nothing plays.
void selectVoice(AppState& state, const QString& voiceID);
// A voice picked in the picker or from ⚡ Favorites, by the rules of the player's state: at once while
// nothing plays, through the paused read's change while a Playlist read is paused, refused otherwise.
bool selectUnifiedPickerVoice(AppState& state, const BackendVoiceOption& voice);

// Picker engine and preview availability -----------------------------------------------------------

bool isCataloguedBackend(const QString& backendID);
// The browsed engine while it is offered, else the selected one.
QString unifiedVoicePickerBackendID(const AppState& state);
const BackendDefinition* unifiedVoicePickerBackend(const AppState& state);
UnifiedVoicePickerPreviewAvailability voicePreviewAvailability(const AppState& state,
                                                               const QString& backendID);
// From the availability last stored for the engine; empty when available.
QString voicePreviewUnavailableMessage(const AppState& state, const QString& backendID);
bool canSwitchPausedRead(const AppState& state, const QString& backendID);

} // namespace VoiceSelection
} // namespace vz
