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

    // The look-ahead's run, which the memory-pressure unload waits for, and the item it prepares, whose
    // replay audio the cache coordinator protects; both written by the look-ahead alone.
    TaskHandle<> queueLookaheadTask;
    std::optional<QUuid> queueLookaheadItemID;
    // Installed by read start: warms the selected engine while nothing plays.
    std::function<void()> scheduleWarmIdleWorker;
};

} // namespace vz
