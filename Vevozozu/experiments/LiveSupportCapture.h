#pragma once
// The support capture of the running application: one store that read start registers admitted reads
// with, that the playback outcomes and the coordinator's final chunks reach, and that the settings switch,
// clear and export. The store takes its lock for each operation, so callers see them in call order.

#include "Vevozozu/app-state/services/SupportCaptureStoring.h"
#include "Vevozozu/experiments/SupportCaptureStore.h"
#include "Vevozozu/read-policies/SupportCaptureRegistry.h"

#include <memory>

namespace vz {

class LiveSupportCapture final : public SupportCaptureStoring, public SupportCaptureRegistering {
public:
    explicit LiveSupportCapture(
        std::shared_ptr<SupportCaptureStore> store = std::make_shared<SupportCaptureStore>());

    Task<void> setEnabled(bool enabled) override;
    Task<void> removeAllReads() override;
    // An encoding failure throws DomainError with the store's reason.
    Task<std::optional<QByteArray>> exportPackage() override;
    Task<void> record(std::optional<QUuid> readID, qint64 chunkIndex, QString text) override;

    Task<bool> registerRead(bool enabled, SupportCaptureReadRegistration read) override;
    Task<void> recordOutcome(SupportCaptureWrite::Outcome outcome) override;

    const std::shared_ptr<SupportCaptureStore>& store() const { return m_store; }

private:
    std::shared_ptr<SupportCaptureStore> m_store;
};

} // namespace vz
