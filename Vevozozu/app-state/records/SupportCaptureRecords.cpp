#include "Vevozozu/app-state/records/SupportCaptureRecords.h"

namespace vz {

SupportCaptureWrite SupportCaptureWrite::outcome(const QUuid& readID, SupportCaptureOutcome outcome,
                                                 const QString& failureDiagnostic)
{
    Outcome entry{readID, outcome, std::nullopt};
    if (outcome == SupportCaptureOutcome::failed)
        entry.failureDiagnostic = failureDiagnostic;
    return {entry};
}

} // namespace vz
