#pragma once
// What the unload state needs of the model-unload status panel's presenter.

namespace vz {

class InteractiveRuntimeUnloadState;

class IdleRuntimeUnloadCountdownOverlayPresenting {
public:
    virtual ~IdleRuntimeUnloadCountdownOverlayPresenting() = default;
    // Opens the panel (once) and keeps its one-second refresh running.
    virtual void show(InteractiveRuntimeUnloadState& state) = 0;
    // Re-fits an open panel to its content.
    virtual void refresh(InteractiveRuntimeUnloadState& state) = 0;
    // Closes the panel without turning the switch off.
    virtual void hide() = 0;
};

} // namespace vz
