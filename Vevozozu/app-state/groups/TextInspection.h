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
#include <QSet>
#include <QUuid>
#include <memory>
#include <optional>
#include <utility>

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

    // The queue timeline the text views follow: a new one each time the queue starts one afresh, none once
    // it is cleared.
    const std::optional<QUuid>& textInspectionPlaybackTimelineID() const { return m_playbackTimelineID; }
    // Gives back the new identity.
    QUuid renewTextInspectionPlaybackTimelineID();
    void clearTextInspectionPlaybackTimelineID() { m_playbackTimelineID.reset(); }

    // Only grows, by 1, wrapping at the top; any change tells the cached projection it is stale.
    quint64 liveTextInspectionProjectionRevision() const { return m_liveProjectionRevision; }
    void bumpLiveTextInspectionProjectionRevision() { ++m_liveProjectionRevision; }
    // Puts the count at the value: only its moving tells staleness, so any start will do.
    void setLiveTextInspectionProjectionRevision(quint64 revision) { m_liveProjectionRevision = revision; }
    // The chunk maps of joined History replays' items, by queue item.
    const QHash<QUuid, TextInspectionChunkIDMap>& activeChunkIDMaps() const { return m_activeChunkIDMaps; }
    // Stores the map of a joined History replay's item (none removes it); the revision moves when the
    // maps change.
    void setActiveChunkIDMap(const QUuid& queueItemID, const std::optional<TextInspectionChunkIDMap>& map);
    // Removes the maps of the items; the revision moves once when any was there.
    void removeActiveChunkIDMaps(const QSet<QUuid>& queueItemIDs);
    void clearActiveChunkIDMaps();

    // What the live queue's projection is cached under now: the followed timeline and the revision.
    LiveTextInspectionProjectionCacheKey liveProjectionKey() const
    {
        return {m_playbackTimelineID, m_liveProjectionRevision};
    }
    // The live queue's request as the projection last built it: given back only for the key it was built
    // for.
    TextInspectionPanelRequestHandle liveProjection(const LiveTextInspectionProjectionCacheKey& key) const
    {
        return m_liveProjection && m_liveProjection->key == key ? m_liveProjection->request : nullptr;
    }
    void keepLiveProjection(const LiveTextInspectionProjectionCacheKey& key,
                            TextInspectionPanelRequestHandle request)
    {
        m_liveProjection = LiveTextInspectionProjectionCache{key, std::move(request)};
    }
    void dropLiveProjection() { m_liveProjection.reset(); }
    bool hasLiveProjection() const { return m_liveProjection.has_value(); }

    static inline const QString followPlaybackKey = QStringLiteral("textInspectionFollowPlaybackEnabled");
    static inline const QString clickToJumpKey = QStringLiteral("textInspectionClickToJumpEnabled");
    static inline const QString queueItemLinesKey = QStringLiteral("textInspectionQueueItemLinesEnabled");
    static inline const QString readingTextSizeKey = QStringLiteral("textInspectionReadingTextSize");

private:
    std::optional<QUuid> m_playbackTimelineID;
    quint64 m_liveProjectionRevision = 0;
    QHash<QUuid, TextInspectionChunkIDMap> m_activeChunkIDMaps;
    std::optional<LiveTextInspectionProjectionCache> m_liveProjection;
};

} // namespace vz
