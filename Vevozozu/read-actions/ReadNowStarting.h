#pragma once
// The part of read start that the read actions use: a new read handed over with its source, and the Draft
// Reader's ten-read queue test. The application implements it with read start (ReadStartReadNowStarter);
// tests record the calls.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "Vevozozu/read-policies/ReadStartRecords.h"
#include "platform/async/Task.h"

#include <QString>
#include <optional>

namespace vz {

class ReadNowStarting {
public:
    virtual ~ReadNowStarting() = default;
    // The text as typed: read start prepares it for speech.
    virtual Task<ReadNowPlaybackAdmission>
    startReadNow(QString text, ContentSource source, std::optional<QString> originalSourceText,
                 std::optional<ReadSourceContext> sourceContext, std::optional<QString> titleOverride,
                 ReadActionOrigin origin, std::optional<ReadAdmissionGate> admissionGate) = 0;
    // The speech text the caller prepared from what it captured: read as it is.
    virtual Task<ReadNowPlaybackAdmission>
    startPreparedReadNow(QString speechText, ContentSource source, std::optional<QString> originalSourceText,
                         std::optional<ReadSourceContext> sourceContext, std::optional<QString> titleOverride,
                         ReadActionOrigin origin, std::optional<ReadAdmissionGate> admissionGate) = 0;
    virtual Task<void> runQueueTest(QString text) = 0;
};

} // namespace vz
