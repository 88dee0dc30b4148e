#include "Vevozozu/app-state/groups/Diagnostics.h"

#include "Vevozozu/app-state/detail/PreferenceRules.h"

namespace vz {

Diagnostics::Diagnostics(const PreferenceStore& standard, const PreferenceStore& flightRecorder,
                         QObject* parent)
    : QObject(parent)
{
    m_supportCaptureEnabled.initialize(PreferenceRules::flag(standard, supportCaptureEnabledKey, false));
    m_developerPlaybackFlightRecorderEnabled.initialize(
        PreferenceRules::flag(flightRecorder, developerPlaybackFlightRecorderEnabledKey, false));
}

void Diagnostics::recordPreviousPlaybackDiagnostics(PreviousPlaybackDiagnostics diagnostics)
{
    m_playbackDiagnosticsHistory.change(
        [&](QList<PreviousPlaybackDiagnostics>& history) { history.prepend(std::move(diagnostics)); });
    if (playbackDiagnosticsHistory().size() > PreviousPlaybackDiagnostics::keptCount)
        setPlaybackDiagnosticsHistory(
            playbackDiagnosticsHistory().first(PreviousPlaybackDiagnostics::keptCount));
}

} // namespace vz
