/*
 * Forwards the read actions' calls to the ReadStart this object refers to, moving the arguments
 * along unchanged. Text that still has to be prepared for speech and text that is already prepared
 * go to different methods there, and each task here finishes only when read start's own has.
 */
#include "Vevozozu/read-start/ReadStartReadNowStarter.h"

#include "Vevozozu/read-start/ReadStart.h"

namespace vz {

Task<ReadNowPlaybackAdmission> ReadStartReadNowStarter::startReadNow(
    QString text, ContentSource source, std::optional<QString> originalSourceText,
    std::optional<ReadSourceContext> sourceContext, std::optional<QString> titleOverride,
    ReadActionOrigin origin, std::optional<ReadAdmissionGate> admissionGate)
{
    co_return co_await m_readStart.startReadNow(std::move(text), source, std::move(originalSourceText),
                                                std::move(sourceContext), std::move(titleOverride), origin,
                                                std::move(admissionGate));
}

Task<ReadNowPlaybackAdmission> ReadStartReadNowStarter::startPreparedReadNow(
    QString speechText, ContentSource source, std::optional<QString> originalSourceText,
    std::optional<ReadSourceContext> sourceContext, std::optional<QString> titleOverride,
    ReadActionOrigin origin, std::optional<ReadAdmissionGate> admissionGate)
{
    co_return co_await m_readStart.startPreparedReadNow(
        std::move(speechText), source, std::move(originalSourceText), std::move(sourceContext),
        std::move(titleOverride), origin, std::move(admissionGate));
}

Task<void> ReadStartReadNowStarter::runQueueTest(QString text)
{
    // Whether any read of the test was admitted is dropped here, because the interface returns
    // nothing; the caller learns only that the run has ended.
    co_await m_readStart.enqueueLargeQueueBenchmark(std::move(text));
}

} // namespace vz
