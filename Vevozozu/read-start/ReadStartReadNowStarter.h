/*
 * Adapts ReadStart to the interface through which read actions start reads, so that they need not
 * know the class itself. It keeps no state of its own besides a reference, and every call goes
 * straight through to read start.
 */
#pragma once
// The read actions' way into read start.

#include "Vevozozu/read-actions/ReadNowStarting.h"

namespace vz {

class ReadStart;

// Read start itself; it outlives this object.
class ReadStartReadNowStarter final : public ReadNowStarting {
public:
    explicit ReadStartReadNowStarter(ReadStart& readStart) : m_readStart(readStart) {}
    Task<ReadNowPlaybackAdmission> startReadNow(QString text, ContentSource source,
                                                std::optional<QString> originalSourceText,
                                                std::optional<ReadSourceContext> sourceContext,
                                                std::optional<QString> titleOverride, ReadActionOrigin origin,
                                                std::optional<ReadAdmissionGate> admissionGate) override;
    // The text must already have been through the speech-text pipeline, since read start speaks it
    // as it is; raw text belongs in startReadNow.
    Task<ReadNowPlaybackAdmission>
    startPreparedReadNow(QString speechText, ContentSource source, std::optional<QString> originalSourceText,
                         std::optional<ReadSourceContext> sourceContext, std::optional<QString> titleOverride,
                         ReadActionOrigin origin, std::optional<ReadAdmissionGate> admissionGate) override;
    Task<void> runQueueTest(QString text) override;

private:
    ReadStart& m_readStart;
};

} // namespace vz
