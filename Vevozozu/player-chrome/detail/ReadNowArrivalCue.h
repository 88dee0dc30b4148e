#pragma once
// The short sound of new content in the shared message panel: a sound of the desktop's sound theme,
// played once through the audio layer's clip player. A missing or unreadable sound leaves it silent.

#include <QString>
#include <functional>

namespace vz {

inline constexpr const char* readNowArrivalSoundName = "message-new-instant";

// The WAVE file of a sound-theme sound in the data folders ("sounds/freedesktop/stereo/<name>.wav");
// empty when there is none.
QString readNowSoundThemeFile(const QString& name);
// Each call plays the sound from its start, cutting off the one before.
std::function<void()>
readNowArrivalCue(const QString& soundName = QString::fromLatin1(readNowArrivalSoundName));

} // namespace vz
