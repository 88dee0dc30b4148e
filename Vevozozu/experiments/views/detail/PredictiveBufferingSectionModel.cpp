/*
 * Computes the section's texts and rows from the application state at each call; the open reset
 * question is the one piece of display state stored here. The constructor subscribes to seven
 * state groups, and a change in one of them emits changed(), which tells the view to read the
 * properties again. The status text, its symbol and the rows tell the same cases apart: a read in
 * flight, else a non-empty diagnostics history, else nothing to show. requestReset opens the
 * question, and either reset method or cancelReset closes it.
 */
#include "Vevozozu/experiments/views/detail/PredictiveBufferingSectionModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/diagnostics/PredictiveBufferingDiagnosticRows.h"
#include "Vevozozu/experiments/views/detail/ObservedGroups.h"
#include "Vevozozu/read-policies/PredictiveBufferingReset.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "shared-identity/ProductIdentity.h"

#include <QVariantMap>

namespace vz {

namespace {

// An absent secondary value becomes an empty string with hasSecondaryValue false, so the view can
// tell it from a value that is present but empty.
QVariantMap rowMap(const PredictiveBufferingDiagnosticsRow& row)
{
    return {{QStringLiteral("label"), row.label},
            {QStringLiteral("primaryValue"), row.primaryValue},
            {QStringLiteral("secondaryValue"), row.secondaryValue.value_or(QString())},
            {QStringLiteral("hasSecondaryValue"), row.secondaryValue.has_value()},
            {QStringLiteral("isWarning"), row.isWarning}};
}

} // namespace

PredictiveBufferingSectionModel::PredictiveBufferingSectionModel(Dependencies d, QObject* parent)
    : QObject(parent), m_state(d.state), m_performanceProfiles(std::move(d.performanceProfiles)),
      m_startupAudioMetrics(std::move(d.startupAudioMetrics)), m_profiles(std::move(d.profiles))
{
    AppState& state = *m_state;
    // These are the groups the getters depend on. A getter that starts to read another group needs
    // it added here, or its value stays stale on screen until something else emits changed().
    observeEveryProperty(this, "sourceChanged()",
                         {&state.playback(), &state.readTiming(), &state.diagnostics(), &state.conflicts(),
                          &state.voices(), &state.playerProgress(), &state.engines()});
}

QString PredictiveBufferingSectionModel::explanation()
{
    return QStringLiteral(
               "%1 learns how fast each voice engine runs on this computer and predicts how much audio to "
               "buffer before starting, so playback starts quickly without stalling. This shows the live "
               "read and the two most recent reads.")
        .arg(QLatin1String(ProductIdentity::displayName));
}

bool PredictiveBufferingSectionModel::isLive() const
{
    return PredictiveBufferingReset::hasReadInFlight(*m_state);
}

QString PredictiveBufferingSectionModel::statusText() const
{
    // The live case is tested first because the history can still hold earlier reads while a new
    // one runs.
    if (isLive())
        return QStringLiteral("Showing live read diagnostics");
    if (!m_state->diagnostics().playbackDiagnosticsHistory().isEmpty())
        return QStringLiteral("Showing the most recent meaningful read");
    return QStringLiteral("Waiting for a read");
}

QString PredictiveBufferingSectionModel::statusSymbol() const
{
    if (isLive())
        return QStringLiteral("waveform");
    if (!m_state->diagnostics().playbackDiagnosticsHistory().isEmpty())
        return QStringLiteral("clock.arrow.circlepath");
    return QStringLiteral("hourglass");
}

bool PredictiveBufferingSectionModel::showsRows() const
{
    return isLive() || !m_state->diagnostics().playbackDiagnosticsHistory().isEmpty();
}

QVariantList PredictiveBufferingSectionModel::rows() const
{
    QVariantList rows;
    // The empty state still returns one row, the learned profile of the selected engine; without a
    // profile store, a default-constructed summary is described instead.
    if (!showsRows()) {
        const AdaptivePlaybackProfileSummary summary =
            m_profiles ? m_profiles->summary(m_state->voices().selectedBackendID())
                       : AdaptivePlaybackProfileSummary{};
        rows.append(rowMap({QStringLiteral("Learned profile"),
                            learnedProfileDescription(summary, std::nullopt), std::nullopt, false, false}));
        return rows;
    }
    // The startup metrics describe the live read, so a past read gets std::nullopt, as does a
    // section built without the callback.
    const auto metrics = isLive() && m_startupAudioMetrics ? m_startupAudioMetrics() : std::nullopt;
    auto inputs = PredictiveBufferingDiagnosticInputs::of(*m_state, m_profiles, metrics);
    // Voices by the names the pickers give them, not their identifiers.
    const AppState& state = *m_state;
    // The lambda holds the state by reference, which is enough because inputs is a local that is
    // gone when rows() returns.
    inputs.voiceDisplayName = [&state](const QString& voiceID, const QString& backendID) {
        return VoiceSelection::voiceDisplayName(state, voiceID, backendID);
    };
    for (const auto& row : predictiveBufferingDiagnosticRows(inputs))
        rows.append(rowMap(row));
    return rows;
}

QString PredictiveBufferingSectionModel::emptyTitle() const
{
    return m_state->diagnostics().predictiveBufferingResetThisLaunch()
               ? QStringLiteral("No Reads Since Reset")
               : QStringLiteral("No Reads Yet");
}

bool PredictiveBufferingSectionModel::canReset() const
{
    return PredictiveBufferingReset::canResetPredictiveBuffering(*m_state);
}

QString PredictiveBufferingSectionModel::resetMessage() const
{
    return QStringLiteral(
               "Reset what the app has learned for %1, or for every engine. This cannot be undone.")
        .arg(m_state->engines().backendDisplayName(m_state->voices().selectedBackendID()));
}

void PredictiveBufferingSectionModel::requestReset()
{
    // The condition is checked again here, so a call made while a read is in flight opens no
    // question and emits nothing.
    if (!canReset())
        return;
    m_isConfirmingReset = true;
    emit changed();
}

void PredictiveBufferingSectionModel::resetCurrentEngine()
{
    // Closed before the reset runs, so a view redrawn by a state change during the reset already
    // finds the question gone.
    m_isConfirmingReset = false;
    PredictiveBufferingReset::resetPredictiveBufferingForCurrentEngine(*m_state, m_profiles.get(),
                                                                       m_performanceProfiles.get());
    // Emitted by hand because m_isConfirmingReset belongs to this object and no observed group
    // announces it.
    emit changed();
}

void PredictiveBufferingSectionModel::resetAllEngines()
{
    m_isConfirmingReset = false;
    PredictiveBufferingReset::resetPredictiveBufferingForAllEngines(*m_state, m_profiles.get(),
                                                                    m_performanceProfiles.get());
    emit changed();
}

void PredictiveBufferingSectionModel::cancelReset()
{
    m_isConfirmingReset = false;
    emit changed();
}

} // namespace vz
