#pragma once
// The support capture of recent reads as the state uses it. The store works on its own serial executor;
// each operation hops there and resumes its caller on the loop, so callers see them in call order.

#include "platform/async/Task.h"
#include "platform/dialogs/SaveFilePanel.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

namespace vz {

class SupportCaptureStoring {
public:
    virtual ~SupportCaptureStoring() = default;

    virtual Task<void> setEnabled(bool enabled) = 0;
    // Forgets every captured read; the switch stays as it is.
    virtual Task<void> removeAllReads() = 0;
    // The package as JSON; nothing when no read is captured. Throws DomainError when encoding fails.
    virtual Task<std::optional<QByteArray>> exportPackage() = 0;
    // The final text of a chunk of a captured read; nothing when capture is off or the read is unknown.
    virtual Task<void> record(std::optional<QUuid> readID, qint64 chunkIndex, QString text) = 0;
};

// Until the support capture is installed: captures nothing, exports nothing.
class NoSupportCapture final : public SupportCaptureStoring {
public:
    Task<void> setEnabled(bool) override { co_return; }
    Task<void> removeAllReads() override { co_return; }
    Task<std::optional<QByteArray>> exportPackage() override { co_return std::nullopt; }
    Task<void> record(std::optional<QUuid>, qint64, QString) override { co_return; }
};

// A state without a desktop (tests, headless builds): every save is cancelled.
class NoSaveFilePanel final : public SaveFilePanel {
public:
    std::optional<QString> runModal(const SaveFileRequest&) override { return std::nullopt; }
};

} // namespace vz
