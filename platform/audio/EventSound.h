#pragma once
// Sounds of the desktop's sound theme, named by their freedesktop event id ("message-new-instant"). The
// desktop player is libcanberra's: it looks the id up in the theme the desktop names and the themes that
// one inherits, down to the freedesktop theme (whose files are .oga), and plays it on the session's sound
// server. The desktop's own switch for event sounds and its theme name come with each request, since
// libcanberra reads neither from the desktop itself.

#include <QString>
#include <memory>

namespace vz {

struct EventSoundRequest {
    QString eventID;
    // What the sound server's list of streams shows for it.
    QString description;
    // The desktop's event-sounds switch: off, nothing plays.
    bool enabled = true;
    // The desktop's sound theme; empty: libcanberra's default ("freedesktop").
    QString themeName;
    bool operator==(const EventSoundRequest&) const = default;
};

enum class EventSoundOutcome {
    started,
    // The desktop has event sounds switched off.
    switchedOff,
    // No such sound in the theme, no sound server, or no player: the caller may play its own.
    failed,
};

class EventSoundPlaying {
public:
    virtual ~EventSoundPlaying() = default;
    // Main thread; returns at once, the sound plays on the player's own thread. A new request cuts off the
    // one before. failed comes with the player's reason in *why.
    virtual EventSoundOutcome play(const EventSoundRequest& request, QString* why = nullptr) = 0;
};

// libcanberra's player, or one that always fails where the program was built without it.
std::unique_ptr<EventSoundPlaying> makeDesktopEventSoundPlayer();

} // namespace vz
