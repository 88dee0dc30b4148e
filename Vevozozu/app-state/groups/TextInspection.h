#pragma once
// The text views' options (follow playback, click to jump, item lines, text size) and their bookkeeping
// of the live queue: chunk identities, the timeline they follow, and the cached projection with the
// revision that tells it is stale.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/SettingsRecords.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/chunking/PlaybackTextHighlight.h"

#include <QHash>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class PreferenceStore;

using TextInspectionChunkIDMap = QHash<qint64, TextInspectionChunkID>;

class TextInspection : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(bool, textInspectionFollowPlaybackEnabled, setTextInspectionFollowPlaybackEnabled)
    VZ_OBSERVABLE(bool, textInspectionClickToJumpEnabled, setTextInspectionClickToJumpEnabled)
    VZ_OBSERVABLE(bool, textInspectionQueueItemLinesEnabled, setTextInspectionQueueItemLinesEnabled)
    VZ_OBSERVABLE(TextInspectionReadingTextSize, textInspectionReadingTextSize,
                  setTextInspectionReadingTextSize)

public:
    explicit TextInspection(const PreferenceStore& defaults, QObject* parent = nullptr);

    QHash<QUuid, TextInspectionChunkIDMap> textInspectionActiveChunkIDMapByQueueItemID;
    std::optional<QUuid> textInspectionPlaybackTimelineID;
    std::shared_ptr<LiveTextInspectionProjectionCache> liveTextInspectionProjectionCache;
    // Only grows, by 1, wrapping at the top; any change tells the cached projection it is stale.
    quint64 liveTextInspectionProjectionRevision = 0;

    void bumpLiveTextInspectionProjectionRevision() { ++liveTextInspectionProjectionRevision; }

    static inline const QString followPlaybackKey = QStringLiteral("textInspectionFollowPlaybackEnabled");
    static inline const QString clickToJumpKey = QStringLiteral("textInspectionClickToJumpEnabled");
    static inline const QString queueItemLinesKey = QStringLiteral("textInspectionQueueItemLinesEnabled");
    static inline const QString readingTextSizeKey = QStringLiteral("textInspectionReadingTextSize");
};

} // namespace vz
