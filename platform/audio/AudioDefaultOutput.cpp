#include "platform/audio/AudioDefaultOutput.h"

#include "platform/audio/AudioOutputHeadless.h"

#ifdef VZ_HAVE_QT_MULTIMEDIA
#include "platform/audio/AudioOutputQt.h"
#endif

namespace vz {

DefaultAudioOutput makeDefaultAudioOutput()
{
#ifdef VZ_HAVE_QT_MULTIMEDIA
    if (AudioOutputQt::hasOutputDevice())
        return {std::make_unique<AudioOutputQt>(), false};
#endif
    return {std::make_unique<AudioOutputHeadless>(AudioOutputHeadless::Pacing::realTime), true};
}

} // namespace vz
