#include "Vevozozu/app-state/groups/TextInspection.h"

#include "Vevozozu/app-state/detail/PreferenceRules.h"

namespace vz {

TextInspection::TextInspection(std::shared_ptr<PreferenceStore> defaults, QObject* parent) : QObject(parent)
{
    m_textInspectionFollowPlaybackEnabled.initialize(
        PreferenceRules::flag(*defaults, followPlaybackKey, true));
    m_textInspectionClickToJumpEnabled.initialize(PreferenceRules::flag(*defaults, clickToJumpKey, true));
    m_textInspectionQueueItemLinesEnabled.initialize(
        PreferenceRules::flag(*defaults, queueItemLinesKey, true));
    const auto points = defaults->doubleValue(readingTextSizeKey);
    m_textInspectionReadingTextSize.initialize((points ? readingTextSizeForPoints(*points) : std::nullopt)
                                                   .value_or(TextInspectionReadingTextSize::pt14));

    const auto writeFlag = [defaults](Observable<bool>& field, const QString& key) {
        field.setChangeHook([&field, defaults, key](bool) { defaults->setBool(key, field.value()); });
    };
    writeFlag(m_textInspectionFollowPlaybackEnabled, followPlaybackKey);
    writeFlag(m_textInspectionClickToJumpEnabled, clickToJumpKey);
    writeFlag(m_textInspectionQueueItemLinesEnabled, queueItemLinesKey);
    m_textInspectionReadingTextSize.setChangeHook([this, defaults](TextInspectionReadingTextSize) {
        defaults->setInteger(readingTextSizeKey, pointSize(textInspectionReadingTextSize()));
    });
}

QUuid TextInspection::renewTextInspectionPlaybackTimelineID()
{
    m_playbackTimelineID = QUuid::createUuid();
    return *m_playbackTimelineID;
}

void TextInspection::setActiveChunkIDMap(const QUuid& queueItemID,
                                         const std::optional<TextInspectionChunkIDMap>& map)
{
    auto& maps = m_activeChunkIDMaps;
    const auto it = maps.constFind(queueItemID);
    const bool had = it != maps.constEnd();
    if (!map) {
        if (had) {
            maps.remove(queueItemID);
            bumpLiveTextInspectionProjectionRevision();
        }
        return;
    }
    if (had && *it == *map)
        return;
    maps.insert(queueItemID, *map);
    bumpLiveTextInspectionProjectionRevision();
}

void TextInspection::removeActiveChunkIDMaps(const QSet<QUuid>& queueItemIDs)
{
    bool removed = false;
    for (const QUuid& id : queueItemIDs)
        removed |= m_activeChunkIDMaps.remove(id);
    if (removed)
        bumpLiveTextInspectionProjectionRevision();
}

void TextInspection::clearActiveChunkIDMaps()
{
    if (m_activeChunkIDMaps.isEmpty())
        return;
    m_activeChunkIDMaps.clear();
    bumpLiveTextInspectionProjectionRevision();
}

} // namespace vz
