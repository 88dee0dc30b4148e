#pragma once
// The picker family's views redraw from the application state: this connects every signal of the groups
// they read (the voices and their browser state, playback, speech, the player's look, the engines, the
// queue and the status) to one slot of the receiver, named as for QMetaObject::indexOfSlot.

#include <QObject>

namespace vz {

class AppState;

void connectToVoiceStateChanges(AppState& state, QObject* receiver, const char* slotSignature);

} // namespace vz
