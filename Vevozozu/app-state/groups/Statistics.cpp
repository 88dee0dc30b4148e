#include "Vevozozu/app-state/groups/Statistics.h"

#include "Vevozozu/app-state/detail/PreferenceRules.h"

namespace vz {

Statistics::Statistics(const PreferenceStore& defaults, QObject* parent) : QObject(parent)
{
    m_playbackStatisticsTrackingEnabled.initialize(PreferenceRules::flag(defaults, trackingEnabledKey, true));
}

} // namespace vz
