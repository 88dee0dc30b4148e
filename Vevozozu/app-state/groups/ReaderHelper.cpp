#include "Vevozozu/app-state/groups/ReaderHelper.h"

namespace vz {

ReaderHelper::ReaderHelper(const ReaderHelperConfiguration& configuration, QObject* parent) : QObject(parent)
{
    m_readerHelperProfiles.initialize(configuration.profiles);
    m_readerHelperAssignments.initialize(configuration.assignments);
    m_readerHelperDiscordVesktopEnabled.initialize(configuration.discordVesktopEnabled);
    m_readerHelperStatus.initialize(initialStatus);
    m_readerHelperLastRunSummary.initialize(initialLastRunSummary);
}

} // namespace vz
