/*
 * Picks the playback output at run time; a build without VZ_HAVE_PULSE never asks the server and
 * reports the headless fallback each time.
 */
#include "platform/audio/AudioDefaultOutput.h"

#include "platform/audio/AudioOutputHeadless.h"

#ifdef VZ_HAVE_PULSE
#include "platform/audio/detail/AudioOutputPulse.h"
#endif

namespace vz {

DefaultAudioOutput makeDefaultAudioOutput()
{
#ifdef VZ_HAVE_PULSE
    if (AudioOutputPulse::serverAnswers())
        return {std::make_unique<AudioOutputPulse>(), false};
#endif
    return {std::make_unique<AudioOutputHeadless>(AudioOutputHeadless::Pacing::realTime), true};
}

} // namespace vz
