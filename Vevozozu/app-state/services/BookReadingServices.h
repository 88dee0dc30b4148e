#pragma once
// What a Book reading session needs of its neighbours: the text of a page region read from the book
// program's windows only, the check before a page turn that the page window is still where the reading
// started, and the page-turn key sent to the book program. Their NoService forms answer as a machine
// without a screen or keyboard access would; the composition root installs the real services.

#include "Vevozozu/app-state/records/BookReadingRecords.h"
#include "Vevozozu/app-state/records/OCRCaptureRecords.h"
#include "Vevozozu/app-state/services/NoService.h"
#include "platform/async/Task.h"
#include "shared-identity/Result.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

class BookSourceWindowGuard;
// The text of one page region of a book shown in another program's window, captured from that program's
// windows only, and the check before a page turn that the page window is still where the reading started.
// The guard is the reading session's and must outlive the call. A cancelled call throws CancellationError.
class BookOCRRecognizing {
public:
    virtual ~BookOCRRecognizing() = default;
    // The region's text trimmed; noRecognizedText when the region holds none.
    virtual Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion region, qint32 processID,
                                                                 BookReadingTextOrderMode textOrderMode,
                                                                 BookSourceWindowGuard& windowGuard) = 0;
    virtual Task<Status<OCRCaptureError>> verifyPageWindow(OCRSelectionRegion region, qint32 processID,
                                                           BookSourceWindowGuard& windowGuard) = 0;
};
// Where a page-turn key may go: a window of this process and class, one of these windows when any are
// known (the page windows the reading started on).
struct BookPageTurnTarget {
    qint32 processIdentifier = 0;
    std::optional<QString> windowClass;
    QList<quint32> windowIDs;
    bool operator==(const BookPageTurnTarget&) const = default;
};
// Sends one press of the page-turn key to the book program. Main thread only.
class BookPageTurning {
public:
    virtual ~BookPageTurning() = default;
    // Whether keys may be sent now, without asking anyone.
    virtual bool preflightPostEventAccess() = 0;
    // preflightPostEventAccess(), else what the desktop answers when asked (which may need the user).
    virtual Task<bool> requestPostEventAccess() = 0;
    // One key-down and one key-up, only while the target has the keyboard focus.
    virtual Task<Status<BookPageTurnError>> turnPage(BookPageTurnKey key, BookPageTurnTarget target) = 0;
};

// A state without a screen to read: no page region is recognised, and the page window is taken as where
// it was (there is nothing to compare it with).
template <> class NoService<BookOCRRecognizing> final : public BookOCRRecognizing {
public:
    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion, qint32, BookReadingTextOrderMode,
                                                         BookSourceWindowGuard&) override
    {
        co_return fail(OCRCaptureError(OCRCaptureError::Kind::captureFailed));
    }
    Task<Status<OCRCaptureError>> verifyPageWindow(OCRSelectionRegion, qint32,
                                                   BookSourceWindowGuard&) override
    {
        co_return Unit{};
    }
};

// A state that cannot send keys: no access, and every page turn is unavailable.
template <> class NoService<BookPageTurning> final : public BookPageTurning {
public:
    bool preflightPostEventAccess() override { return false; }
    Task<bool> requestPostEventAccess() override { co_return false; }
    Task<Status<BookPageTurnError>> turnPage(BookPageTurnKey, BookPageTurnTarget) override
    {
        co_return fail(BookPageTurnError::unavailable);
    }
};

} // namespace vz
