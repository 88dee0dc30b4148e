#pragma once
// The text views' options (follow playback, click to jump, item lines, text size), each written through to
// the preferences on every assignment (also of the value it has), and their bookkeeping of the live queue:
// chunk identities, the timeline they follow, and the cached projection with the revision that tells it
// is stale.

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

class TextInspection : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(bool, textInspectionFollowPlaybackEnabled, setTextInspectionFollowPlaybackEnabled)
    VZ_OBSERVABLE(bool, textInspectionClickToJumpEnabled, setTextInspectionClickToJumpEnabled)
    VZ_OBSERVABLE(bool, textInspectionQueueItemLinesEnabled, setTextInspectionQueueItemLinesEnabled)
    VZ_OBSERVABLE(TextInspectionReadingTextSize, textInspectionReadingTextSize,
                  setTextInspectionReadingTextSize)

public:
    explicit TextInspection(std::shared_ptr<PreferenceStore> defaults, QObject* parent = nullptr);

    QHash<QUuid, TextInspectionChunkIDMap> textInspectionActiveChunkIDMapByQueueItemID;
    std::optional<QUuid> textInspectionPlaybackTimelineID;
    std::optional<LiveTextInspectionProjectionCache> liveTextInspectionProjectionCache;
    // Only grows, by 1, wrapping at the top; any change tells the cached projection it is stale.
    quint64 liveTextInspectionProjectionRevision = 0;

    void bumpLiveTextInspectionProjectionRevision() { ++liveTextInspectionProjectionRevision; }
    // Stores the map of a joined History replay's item (none removes it); the revision moves when the
    // maps change.
    void setActiveChunkIDMap(const QUuid& queueItemID, const std::optional<TextInspectionChunkIDMap>& map);

    static inline const QString followPlaybackKey = QStringLiteral("textInspectionFollowPlaybackEnabled");
    static inline const QString clickToJumpKey = QStringLiteral("textInspectionClickToJumpEnabled");
    static inline const QString queueItemLinesKey = QStringLiteral("textInspectionQueueItemLinesEnabled");
    static inline const QString readingTextSizeKey = QStringLiteral("textInspectionReadingTextSize");
};

} // namespace vz
