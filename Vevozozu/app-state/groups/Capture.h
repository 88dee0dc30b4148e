#pragma once
// Bookkeeping of text capture: the single-flight browser-article import and the Book reading session.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/BookReadingRecords.h"
#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/ReaderHelperRecords.h"
#include "browser-bridge/BrowserArticleInboxStore.h"
#include "platform/async/Task.h"

#include <QPointer>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class Capture : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(bool, isPerformingOCR, setIsPerformingOCR)

public:
    using QObject::QObject;

    // The single-flight browser-article import (StartupHooks' drain): a request while a run is under way
    // only makes that run go round once more. False when a run is under way; else the run begins.
    bool beginBrowserArticleImport()
    {
        if (m_browserArticleImportIsInProgress) {
            m_browserArticleImportNeedsFollowUp = true;
            return false;
        }
        m_browserArticleImportIsInProgress = true;
        return true;
    }
    // Each pass takes the requests made before it.
    void beginBrowserArticleImportPass() { m_browserArticleImportNeedsFollowUp = false; }
    void endBrowserArticleImport() { m_browserArticleImportIsInProgress = false; }
    bool isBrowserArticleImportInProgress() const { return m_browserArticleImportIsInProgress; }
    bool browserArticleImportNeedsFollowUp() const { return m_browserArticleImportNeedsFollowUp; }

    std::shared_ptr<BookReadingSessionControlling> activeBookReadingSession;
    std::optional<QUuid> activeBookReadingSessionID;

private:
    bool m_browserArticleImportIsInProgress = false;
    bool m_browserArticleImportNeedsFollowUp = false;
};

} // namespace vz
