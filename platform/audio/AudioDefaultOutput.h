#pragma once
// The output the application plays through: a stream on the sound server when one answers, otherwise
// the headless output at real-time pace (so clocks and completions still advance as they would on a device).

#include "platform/audio/AudioOutput.h"

#include <memory>

namespace vz {

struct DefaultAudioOutput {
    std::unique_ptr<AudioOutput> output;
    bool fellBackToHeadless = false;
};

DefaultAudioOutput makeDefaultAudioOutput();

} // namespace vz
