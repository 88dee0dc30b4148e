#pragma once
// The voice toolbar as the player's root view puts it into the large view's title row: per panel one
// toolbar over the state with its own windows, whose picker, when it closes, gives the reading text back
// its focus. The voice button opens `picker`; engines install through `speech` and are warmed through
// `warmIdleWorker`; the favourites' previews play through `previews`.

#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"

namespace vz {

class AppState;
class SpeechSynthesizing;
class UnifiedVoicePickerPresenting;
class VoicePreviews;

std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)>
readVoiceToolbarPane(AppState& state, std::shared_ptr<UnifiedVoicePickerPresenting> picker,
                     std::shared_ptr<SpeechSynthesizing> speech, std::function<void()> warmIdleWorker,
                     std::shared_ptr<VoicePreviews> previews);

} // namespace vz
