#pragma once

namespace vz {

class AppState;

// The "New read is ready" chooser. Where none can be shown it is not available.
class ReadNowPlaybackConflictPresenting {
public:
    virtual ~ReadNowPlaybackConflictPresenting() = default;
    // Gives an open "New read is ready" chooser the current theme.
    virtual void refreshAppearance(AppState&) {}
    virtual bool isAvailable() const { return false; }
    // Shows or refreshes the chooser for the state's pending request and automatically added reads.
    virtual void presentConflict(AppState& state) {}
    virtual void dismissConflict() {}
};

} // namespace vz
