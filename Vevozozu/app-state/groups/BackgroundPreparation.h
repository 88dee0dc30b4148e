#pragma once
// Work that prepares the engine and the next item while nothing needs it yet: the hook that warms the idle
// engine and voice (the warm-up itself is read start's, behind IdleEngineWarmUp), and the look-ahead
// synthesis of the next Playlist item.

#include "platform/async/Task.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace vz {

class BackgroundPreparation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    TaskHandle<> queueLookaheadTask;
    std::optional<QUuid> queueLookaheadItemID;
    std::optional<QUuid> queueLookaheadEligibleItemID;
    bool queueLookaheadWaitingForResume = false;
    // Installed by read start: warms the selected engine while nothing plays.
    std::function<void()> scheduleWarmIdleWorker;
};

} // namespace vz
