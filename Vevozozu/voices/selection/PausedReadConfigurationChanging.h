#pragma once
// The change of a paused Playlist read to another voice, engine or speed, as the picker calls it. The
// implementation re-prepares the read in the background (Vevozozu/voices/paused-change); the outcome is
// reported through the interaction status.

#include "Vevozozu/voices/catalog/BackendVoiceOption.h"

#include <QString>
#include <functional>
#include <optional>

namespace vz {

class PausedReadConfigurationChanging {
public:
    virtual ~PausedReadConfigurationChanging() = default;

    // A voice or engine pick passes no speed engine, an empty label and no settings change; a speed
    // change passes the read's current voice, the engine whose speed changes, the new speed as "%.2fx"
    // and the action that stores it (run once, during the request).
    virtual void changePausedReadConfiguration(const BackendVoiceOption& option,
                                               const std::optional<QString>& speedBackendID,
                                               const QString& speedLabel,
                                               const std::function<void()>& applySettingsChange) = 0;
};

} // namespace vz
