#pragma once
// Bookkeeping of text capture: the single-flight browser-article import and the Book reading session.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/BookReadingRecords.h"
#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/ReaderHelperRecords.h"

#include <QUuid>
#include <memory>
#include <optional>
#include <utility>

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

    // The Book reading session under way and the id made at its start. The book-reading control begins
    // one; it ends with the control's release, or with a stop of playback or a clear of the Playlist.
    const std::shared_ptr<BookReadingSessionControlling>& activeBookReadingSession() const
    {
        return m_activeBookReadingSession;
    }
    const std::optional<QUuid>& activeBookReadingSessionID() const { return m_activeBookReadingSessionID; }
    void setActiveBookReadingSession(const QUuid& sessionID,
                                     std::shared_ptr<BookReadingSessionControlling> session)
    {
        m_activeBookReadingSessionID = sessionID;
        m_activeBookReadingSession = std::move(session);
    }
    // The session and its id go; the session is handed back to a caller that must let it go later.
    [[nodiscard]] std::shared_ptr<BookReadingSessionControlling> releaseActiveBookReadingSession()
    {
        auto session = std::exchange(m_activeBookReadingSession, nullptr);
        m_activeBookReadingSessionID.reset();
        return session;
    }
    // The session goes at once, then its id.
    void endActiveBookReadingSession()
    {
        m_activeBookReadingSession.reset();
        m_activeBookReadingSessionID.reset();
    }

private:
    bool m_browserArticleImportIsInProgress = false;
    bool m_browserArticleImportNeedsFollowUp = false;
    std::shared_ptr<BookReadingSessionControlling> m_activeBookReadingSession;
    std::optional<QUuid> m_activeBookReadingSessionID;
};

} // namespace vz
