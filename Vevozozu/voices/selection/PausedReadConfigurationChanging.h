#pragma once
// The change of a paused Playlist read to another voice or engine, as the picker calls it. The
// implementation re-prepares the read in the background (Vevozozu/voices/paused-change); the outcome is
// reported through the interaction status. A speed change reaches it through the engines' speed settings.

#include "Vevozozu/voices/catalog/BackendVoiceOption.h"

namespace vz {

class PausedReadConfigurationChanging {
public:
    virtual ~PausedReadConfigurationChanging() = default;

    virtual void changePausedReadConfiguration(const BackendVoiceOption& option) = 0;
};

} // namespace vz
