#pragma once

namespace vz {

class AppState;

// The floating player as the state drives it.
class ReadNowOverlayPresenting {
public:
    virtual ~ReadNowOverlayPresenting() = default;
    // Re-applies the state to the floating player; nothing without a player panel.
    virtual void update(AppState&) {}
};

} // namespace vz
