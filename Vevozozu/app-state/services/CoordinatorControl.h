#pragma once
// The playback coordinator as the state holds it until the coordinator's own interface exists: the
// synthesis suspension that the unload logic drives. ReadNowPlaybackCoordinator serves it in the
// application; NoPlaybackCoordinator has no session (nothing to suspend).

#include "platform/async/Task.h"

#include <memory>

namespace vz {

class ReadNowPlaybackCoordinator;

class ReadNowCoordinatorControl {
public:
    virtual ~ReadNowCoordinatorControl() = default;
    // Only a paused session is suspended; true once its engine work has settled.
    virtual Task<bool> suspendSynthesisForRuntimeUnload() = 0;
    virtual bool isSynthesisSuspended() const = 0;
    virtual void resumeSynthesisAfterSuspension() = 0;
};

class CoordinatorControl final : public ReadNowCoordinatorControl {
public:
    explicit CoordinatorControl(std::shared_ptr<ReadNowPlaybackCoordinator> coordinator);
    Task<bool> suspendSynthesisForRuntimeUnload() override;
    bool isSynthesisSuspended() const override;
    void resumeSynthesisAfterSuspension() override;
    const std::shared_ptr<ReadNowPlaybackCoordinator>& coordinator() const { return m_coordinator; }

private:
    std::shared_ptr<ReadNowPlaybackCoordinator> m_coordinator;
};

class NoPlaybackCoordinator final : public ReadNowCoordinatorControl {
public:
    Task<bool> suspendSynthesisForRuntimeUnload() override;
    bool isSynthesisSuspended() const override { return false; }
    void resumeSynthesisAfterSuspension() override {}
};

} // namespace vz
