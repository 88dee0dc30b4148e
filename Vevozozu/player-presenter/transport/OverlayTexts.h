#pragma once
// The player's queue texts (queued reads, Playlist position, next read, remaining times, the clock pair
// beside the scrubber) and its one-line progress description. Callers refresh the queue state first: the
// progress line reads the remaining-time texts it writes.

#include <QString>

namespace vz {

class AppState;

namespace OverlayTexts {

// Writes every queue text of the player's texts; setters notify only on change.
void refreshReadNowOverlayQueueState(AppState& state);
// "Reading chunk 3 of 10 • preparing chunk 5 of 10 • current 1:12 • total 4:40 • RTF: 0.42×.", with
// "Paused • " in front while paused. Writes nothing.
QString refreshReadNowOverlayProgressLabels(const AppState& state);

// The whole seconds of a remaining time, rounded up and never below 0.
qint64 remainingWholeSeconds(double seconds);

} // namespace OverlayTexts
} // namespace vz
