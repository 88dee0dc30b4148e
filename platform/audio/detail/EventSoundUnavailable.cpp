#include "platform/audio/EventSound.h"

namespace vz {

namespace {

// A build without libcanberra: every sound fails, so the caller plays its own.
class UnavailableEventSoundPlayer final : public EventSoundPlaying {
public:
    EventSoundOutcome play(const EventSoundRequest& request, QString* why) override
    {
        if (!request.enabled)
            return EventSoundOutcome::switchedOff;
        if (why)
            *why = QStringLiteral("built without libcanberra");
        return EventSoundOutcome::failed;
    }
};

} // namespace

std::unique_ptr<EventSoundPlaying> makeDesktopEventSoundPlayer()
{
    return std::make_unique<UnavailableEventSoundPlayer>();
}

} // namespace vz
