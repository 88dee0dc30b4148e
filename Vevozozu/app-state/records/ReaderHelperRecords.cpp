#include "Vevozozu/app-state/records/ReaderHelperRecords.h"

namespace vz {

QString ReaderHelperSourceApplication::id() const
{
    return bundleID.trimmed().toLower();
}

QString ReaderHelperSourceApplication::label() const
{
    const QString name = displayName.trimmed();
    return name.isEmpty() ? bundleID : name;
}

QString diagnosticLabel(const std::optional<ReaderHelperLatestProcessingResult>& result)
{
    return result ? rawValue(*result) : QStringLiteral("not_recorded");
}

ReaderHelperLatestProcessingResult latestProcessingResult(const ReaderHelperProcessingResult& result)
{
    if (!result.appliedBehaviorIDs.isEmpty() || result.appliedSpeechTextNormalization)
        return ReaderHelperLatestProcessingResult::applied;
    if (!result.matchedProfileIDs.isEmpty())
        return ReaderHelperLatestProcessingResult::unchanged;
    return ReaderHelperLatestProcessingResult::skipped;
}

} // namespace vz
