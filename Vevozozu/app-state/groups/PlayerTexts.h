#pragma once
// The texts the Zero Zov player shows, written by the player's operations and the playback-event handling:
// the live text with its spoken word, the detail and queue lines, the clock pair beside the scrubber, the
// stop confirmation and the Book reading notice. The displayed forms (scrub preview, marks, labels) are
// derived from these in PlayerDisplay.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/BookReadingRecords.h"
#include "Vevozozu/app-state/records/PlayerStopRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "word-timing/UTF16TextRange.h"

#include <optional>

namespace vz {

class PlayerTexts : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(QString, readNowOverlayText, setReadNowOverlayText)
    VZ_OBSERVABLE(std::optional<UTF16TextRange>, readNowOverlayActiveWordRange,
                  setReadNowOverlayActiveWordRange)
    VZ_OBSERVABLE(bool, readNowOverlayUsesWordTiming, setReadNowOverlayUsesWordTiming)
    VZ_OBSERVABLE(QString, readNowOverlayDetail, setReadNowOverlayDetail)
    VZ_OBSERVABLE(std::optional<qint64>, readNowOverlayQueuedMessageCount,
                  setReadNowOverlayQueuedMessageCount)
    VZ_OBSERVABLE(QString, readNowOverlayQueuePositionText, setReadNowOverlayQueuePositionText)
    VZ_OBSERVABLE(std::optional<ReadNowOverlayQueueNavigationPosition>,
                  readNowOverlayLastKnownQueueNavigationPosition,
                  setReadNowOverlayLastKnownQueueNavigationPosition)
    VZ_OBSERVABLE(QString, readNowOverlayNextQueuedText, setReadNowOverlayNextQueuedText)
    VZ_OBSERVABLE(QString, readNowOverlayCurrentRemainingText, setReadNowOverlayCurrentRemainingText)
    VZ_OBSERVABLE(QString, readNowOverlayTotalRemainingText, setReadNowOverlayTotalRemainingText)
    VZ_OBSERVABLE(QString, readNowOverlayPreviewElapsedText, setReadNowOverlayPreviewElapsedText)
    VZ_OBSERVABLE(QString, readNowOverlayPreviewRemainingText, setReadNowOverlayPreviewRemainingText)
    VZ_OBSERVABLE(std::optional<ReadNowOverlayStopConfirmationContext>, readNowOverlayStopConfirmationContext,
                  setReadNowOverlayStopConfirmationContext)
    VZ_OBSERVABLE(std::optional<BookReadingSuspensionReason>, bookReadingSuspensionNotice,
                  setBookReadingSuspensionNotice)

public:
    explicit PlayerTexts(QObject* parent = nullptr);

    static inline const QString initialReadNowOverlayText = QStringLiteral("Preparing audio...");
};

} // namespace vz
