#pragma once
// The short sound of new content in the shared message panel: the sound theme's "message-new-instant",
// played by the desktop's event-sound player, as the desktop's event-sounds switch and sound theme say.
// Where that player fails (no sound server, a build without it) the theme's WAVE file, if it ships one,
// plays through the audio layer's clip player instead; a switch that is off plays nothing at all.

#include "platform/audio/EventSound.h"

#include <QString>
#include <functional>
#include <memory>

namespace vz {

inline constexpr const char* readNowArrivalSoundName = "message-new-instant";

// What the desktop says about event sounds (its portal's org.gnome.desktop.sound group); without an
// answer sounds are on in libcanberra's default theme.
struct DesktopEventSoundSettings {
    bool enabled = true;
    QString themeName;
    bool operator==(const DesktopEventSoundSettings&) const = default;
};

struct ReadNowArrivalCueDependencies {
    std::shared_ptr<EventSoundPlaying> player;
    std::function<DesktopEventSoundSettings()> desktop;
    // Plays the named sound some other way when the player fails.
    std::function<void(const QString& soundName)> fallback;

    // libcanberra, the desktop portal's settings and the theme's WAVE file.
    static ReadNowArrivalCueDependencies live();
};

// The WAVE file of a sound-theme sound in the data folders ("sounds/freedesktop/stereo/<name>.wav");
// empty when there is none.
QString readNowSoundThemeFile(const QString& name);
// Each call plays the sound from its start, cutting off the one before.
std::function<void()>
readNowArrivalCue(ReadNowArrivalCueDependencies dependencies,
                  const QString& soundName = QString::fromLatin1(readNowArrivalSoundName));

} // namespace vz
