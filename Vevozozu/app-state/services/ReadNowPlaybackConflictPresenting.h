#pragma once

#include "Vevozozu/app-state/services/NoService.h"

namespace vz {

class AppState;

// The "New read is ready" chooser. Where none can be shown it is not available.
class ReadNowPlaybackConflictPresenting {
public:
    virtual ~ReadNowPlaybackConflictPresenting() = default;
    // Gives an open "New read is ready" chooser the current theme.
    virtual void refreshAppearance(AppState&) = 0;
    virtual bool isAvailable() const = 0;
    // Shows or refreshes the chooser for the state's pending request and automatically added reads.
    virtual void presentConflict(AppState& state) = 0;
    virtual void dismissConflict() = 0;
};

// No chooser can be shown until the desktop installs one.
template <>
class NoService<ReadNowPlaybackConflictPresenting> final : public ReadNowPlaybackConflictPresenting {
public:
    void refreshAppearance(AppState&) override {}
    bool isAvailable() const override { return false; }
    void presentConflict(AppState&) override {}
    void dismissConflict() override {}
};

} // namespace vz
