#pragma once

#include "Vevozozu/app-state/services/NoService.h"

namespace vz {

class AppState;

// The floating player as the state drives it.
class ReadNowOverlayPresenting {
public:
    virtual ~ReadNowOverlayPresenting() = default;
    // Re-applies the state to the floating player.
    virtual void update(AppState&) = 0;
};

// A state without a floating player: there is nothing to re-apply.
template <> class NoService<ReadNowOverlayPresenting> final : public ReadNowOverlayPresenting {
public:
    void update(AppState&) override {}
};

} // namespace vz
