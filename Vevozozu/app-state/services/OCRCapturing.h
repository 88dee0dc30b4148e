#pragma once

#include "Vevozozu/app-state/records/OCRCaptureRecords.h"
#include "Vevozozu/app-state/services/NoService.h"
#include "platform/async/Task.h"
#include "shared-identity/Result.h"

#include <QString>
#include <functional>

namespace vz {

// OCR Capture in its two steps: the user drags a region (exactly one of the handlers runs later, on the
// loop, unless a new selection replaces this one), then the region's text is recognised.
class OCRCapturing {
public:
    virtual ~OCRCapturing() = default;
    virtual void selectRegion(OCRSelectionPrompt prompt, std::function<void(OCRSelectionRegion)> onSelect,
                              std::function<void()> onCancel) = 0;
    virtual Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion region) = 0;
    virtual void openScreenRecordingSettings() = 0;
};

template <> class NoService<OCRCapturing> final : public OCRCapturing {
public:
    void selectRegion(OCRSelectionPrompt, std::function<void(OCRSelectionRegion)>,
                      std::function<void()> onCancel) override
    {
        if (onCancel)
            onCancel();
    }
    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion) override
    {
        co_return fail(OCRCaptureError(OCRCaptureError::Kind::captureFailed));
    }
    void openScreenRecordingSettings() override {}
};

} // namespace vz
