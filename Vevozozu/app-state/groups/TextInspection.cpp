#include "Vevozozu/app-state/groups/TextInspection.h"

#include "Vevozozu/app-state/PreferenceRules.h"

namespace vz {

TextInspection::TextInspection(const PreferenceStore& defaults, QObject* parent) : QObject(parent)
{
    m_textInspectionFollowPlaybackEnabled.initialize(
        PreferenceRules::flag(defaults, followPlaybackKey, true));
    m_textInspectionClickToJumpEnabled.initialize(PreferenceRules::flag(defaults, clickToJumpKey, true));
    m_textInspectionQueueItemLinesEnabled.initialize(
        PreferenceRules::flag(defaults, queueItemLinesKey, true));
    const auto points = defaults.doubleValue(readingTextSizeKey);
    m_textInspectionReadingTextSize.initialize((points ? readingTextSizeForPoints(*points) : std::nullopt)
                                                   .value_or(TextInspectionReadingTextSize::pt14));
}

} // namespace vz
