#pragma once
// One unit of a session's engine work (worker preparation, a worker-budget change, a chunk's
// synthesis, the handling of its result) that a synthesis suspension waits for. A unit is opened by
// the coordinator and ends exactly once: by end(), or when it is destroyed, so an error or a
// cancellation that leaves the work's scope ends it as well.

#include <QUuid>

#include <memory>

namespace vz {

class ReadNowPlaybackCoordinatorPrivate;

class ModelWorkUnit {
public:
    ModelWorkUnit() = default;
    ModelWorkUnit(ModelWorkUnit&& other) noexcept;
    ModelWorkUnit& operator=(ModelWorkUnit&& other) noexcept;
    ModelWorkUnit(const ModelWorkUnit&) = delete;
    ModelWorkUnit& operator=(const ModelWorkUnit&) = delete;
    ~ModelWorkUnit() { end(); }

    // Ends the unit of its generation; nothing for an ended or empty unit.
    void end();
    bool isOpen() const { return m_open; }

private:
    friend class ReadNowPlaybackCoordinatorPrivate;
    ModelWorkUnit(std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> owner, QUuid generation);

    std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> m_owner;
    QUuid m_generation;
    bool m_open = false;
};

} // namespace vz
