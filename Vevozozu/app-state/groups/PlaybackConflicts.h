#pragma once
// New reads that arrive while another plays: the one waiting for the user's choice in the "New read is
// ready" chooser, those added automatically meanwhile, and those deferred.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"

#include <optional>

namespace vz {

class PlaybackConflicts : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(std::optional<PendingPlaybackConflictRequest>, pendingPlaybackConflictRequest,
                  setPendingPlaybackConflictRequest)
    VZ_OBSERVABLE(QList<PlaybackConflictReadPreview>, automaticallyAddedPlaybackConflictReads,
                  setAutomaticallyAddedPlaybackConflictReads)
    VZ_OBSERVABLE(QList<PendingPlaybackConflictRequest>, deferredPlaybackConflictRequests,
                  setDeferredPlaybackConflictRequests)

public:
    using QObject::QObject;
};

} // namespace vz
