#pragma once
// The ⚡ Favorites actions of the application state: the rows resolved against the engines and voices
// that exist now, adding the current pair, choosing, reordering, removing and previewing a favourite.
// Every change saves the whole list.

#include "Vevozozu/voices/catalog/LightningVoiceFavorite.h"
#include "platform/async/Task.h"

#include <QList>
#include <set>

namespace vz {

class AppState;
struct BackendVoiceOption;
class VoicePreviews;

namespace VoiceSelection {

// A preview's clip state comes from the previews unless the voices' follow-up answers for it.
LightningVoiceFavoriteMenuItem lightningVoiceFavoriteMenuItem(const AppState& state,
                                                              const VoicePreviews& previews,
                                                              const LightningVoiceFavorite& favorite);
QList<LightningVoiceFavoriteMenuItem> lightningVoiceFavoriteMenuItems(const AppState& state,
                                                                      const VoicePreviews& previews);
bool canAddCurrentVoiceToLightningFavorites(const AppState& state);
void addCurrentVoiceToLightningFavorites(AppState& state);
void selectLightningVoiceFavorite(AppState& state, const QString& id);
// Offsets into the list before the move, as list views report them; offsets outside it are ignored.
void moveLightningVoiceFavorites(AppState& state, const std::set<qsizetype>& offsets, qsizetype destination);
void removeLightningVoiceFavorite(AppState& state, const QString& id);
Task<> previewLightningVoiceFavorite(AppState& state, VoicePreviews& previews, QString id,
                                     bool forceRegenerate);

// The activity of a voice's preview from the browser state, then from its clip.
VoicePreviewActivityState voicePreviewActivityState(const AppState& state, const BackendVoiceOption& voice,
                                                    const VoicePreviewCacheState& cacheState);

} // namespace VoiceSelection
} // namespace vz
