/*
 * Puts the synchronous support-capture store behind awaitable calls. The task bodies make their
 * one store call and finish without suspending, so the store's work is done on whichever thread
 * runs the task. Results are adapted on the way: a failed export is thrown, and a kept
 * registration becomes true.
 */
#include "Vevozozu/experiments/LiveSupportCapture.h"

#include "platform/async/Errors.h"

namespace vz {

namespace {

// Base64 is plain ASCII, so Latin-1 loses nothing; the decoded bytes are read as UTF-8.
QString decodedText(const QString& base64)
{
    return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1()));
}

} // namespace

LiveSupportCapture::LiveSupportCapture(std::shared_ptr<SupportCaptureStore> store) : m_store(std::move(store))
{
}

Task<void> LiveSupportCapture::setEnabled(bool enabled)
{
    m_store->setEnabled(enabled);
    co_return;
}

Task<void> LiveSupportCapture::removeAllReads()
{
    m_store->clear();
    co_return;
}

Task<std::optional<QByteArray>> LiveSupportCapture::exportPackage()
{
    auto package = m_store->exportPackage();
    if (!package)
        throw DomainError(QStringLiteral("Vevozozu.SupportCapture"), 1, package.error());
    co_return *package;
}

// Takes the text by value, so the coroutine owns it even if it runs after the caller's string is
// gone.
Task<void> LiveSupportCapture::record(std::optional<QUuid> readID, qint64 chunkIndex, QString text)
{
    m_store->recordFinalChunk(readID, chunkIndex, text);
    co_return;
}

Task<bool> LiveSupportCapture::registerRead(bool enabled, SupportCaptureReadRegistration read)
{
    // The registration carries the texts as the package shows them; the store encodes them itself.
    const auto kept =
        m_store->recordRead(read.id, decodedText(read.sourceTextBase64), decodedText(read.preparedTextBase64),
                            read.backendID, read.voiceID, read.synthesisSnapshot,
                            read.speechNormalizationEnabled, read.readerHelperResult, enabled);
    co_return kept.has_value();
}

Task<void> LiveSupportCapture::recordOutcome(SupportCaptureWrite::Outcome outcome)
{
    m_store->recordOutcome(outcome.readID, outcome.outcome, std::move(outcome.failureDiagnostic));
    co_return;
}

} // namespace vz
