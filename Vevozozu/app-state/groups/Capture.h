#pragma once
// Bookkeeping of text capture: the Read URL load in progress, the OCR capture's source and feedback
// origin, the single-flight browser-article import, and the Book reading session.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/BookReadingRecords.h"
#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/ReaderHelperRecords.h"

#include <QPointer>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class Capture : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(bool, isPerformingOCR, setIsPerformingOCR)

public:
    using QObject::QObject;

    std::optional<QUuid> readURLRequestID;
    bool readURLRequestCanCancel = false;
    bool browserArticleImportIsInProgress = false;
    bool browserArticleImportNeedsFollowUp = false;
    std::optional<ReaderHelperSourceApplication> pendingOCRSourceApplication;
    ReadActionOrigin pendingOCRFeedbackOrigin = ReadActionOrigin::currentWindow;
    std::shared_ptr<BookReadingSession> activeBookReadingSession;
    std::optional<QUuid> activeBookReadingSessionID;
};

} // namespace vz
