/*
 * Translates the replay cache, statistics and runtime unload groups of AppState into strings,
 * numbers and flags for the settings view, and turns the view's choices back into calls on those
 * groups or their settings helpers. Modes travel as fixed strings, and the setters must accept the
 * same spellings that the getters and option lists give out. Idle unloading is one preference made
 * of minutes and a never flag, which the model shows as a mode plus a minute count. The AppState
 * has to be alive whenever a method runs, since each read goes straight to it.
 */
#include "Vevozozu/settings/PlaybackStoragePaneModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/Statistics.h"
#include "Vevozozu/app-state/settings/SpeechStorageSettings.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"

namespace vz {

namespace {

// Serves three places that must agree: the count shown while the preference is never, the count
// set when leaving never, and the caption's standard value.
constexpr qint64 defaultIdleMinutes = 15;

QString minutesText(qint64 n)
{
    return QString::number(n) + QStringLiteral(" minutes");
}

} // namespace

PlaybackStoragePaneModel::PlaybackStoragePaneModel(AppState& state,
                                                   std::shared_ptr<PlaybackStatisticsRecorder> recorder,
                                                   QObject* parent)
    : SettingsPaneModel(parent), m_state(&state), m_recorder(std::move(recorder))
{
    // These are the three groups the non-constant properties read from; a property that draws on
    // another group needs that group added here.
    observe({&state.replayCache(), &state.statistics(), &state.runtimeUnload()});
}

PlaybackStoragePaneModel::~PlaybackStoragePaneModel() = default;

QString PlaybackStoragePaneModel::replayAudioPolicy() const
{
    return rawValue(m_state->replayCache().playlistAudioCachePolicy());
}

QVariantList PlaybackStoragePaneModel::replayAudioPolicyOptions()
{
    QVariantList list;
    for (PlaylistAudioCachePolicy policy : allPlaylistAudioCachePolicies)
        list.append(option(rawValue(policy), title(policy)));
    return list;
}

QString PlaybackStoragePaneModel::usageSummary() const
{
    return m_state->replayCache().playlistAudioCacheStatus().summaryText();
}

QString PlaybackStoragePaneModel::freeSpaceLine() const
{
    const auto available = m_state->replayCache().playlistAudioCacheStatus().availableBytes;
    // Tests whether a figure is present, not its size, so a known zero still produces a line.
    if (!available)
        return {};
    return QStringLiteral("Free on the Playlist Library volume: ") + formattedByteCount(*available);
}

QString PlaybackStoragePaneModel::temporaryOutputNote() const
{
    if (m_state->replayCache().playlistAudioCachePolicy() != PlaylistAudioCachePolicy::disabled)
        return {};
    return QStringLiteral("New replay audio will use temporary playback output and will not be retained.");
}

bool PlaybackStoragePaneModel::showsLowDiskWarning() const
{
    // With the policy disabled no replay audio is retained, so low disk protection alone does not
    // raise the warning.
    return m_state->replayCache().playlistAudioCachePolicy() != PlaylistAudioCachePolicy::disabled &&
           m_state->replayCache().playlistAudioCacheStatus().lowDiskProtectionActive;
}

bool PlaybackStoragePaneModel::statisticsTracking() const
{
    return m_state->statistics().playbackStatisticsTrackingEnabled();
}

QString PlaybackStoragePaneModel::idleUnloadMode() const
{
    return m_state->runtimeUnload().idleRuntimeUnloadPreference().isNever() ? QStringLiteral("never")
                                                                            : QStringLiteral("afterMinutes");
}

QVariantList PlaybackStoragePaneModel::idleUnloadModeOptions()
{
    return {option(QStringLiteral("never"), QStringLiteral("Never")),
            option(QStringLiteral("afterMinutes"), withDefaultMark(QStringLiteral("After")))};
}

bool PlaybackStoragePaneModel::showsIdleMinutes() const
{
    return !m_state->runtimeUnload().idleRuntimeUnloadPreference().isNever();
}

int PlaybackStoragePaneModel::idleMinutes() const
{
    // A never preference is answered before its minutes are looked at, because setIdleUnloadMode
    // stores 0 minutes along with never and the field would otherwise show 0.
    const IdleRuntimeUnloadPreference preference = m_state->runtimeUnload().idleRuntimeUnloadPreference();
    if (preference.isNever())
        return int(defaultIdleMinutes);
    // The stored count has 64 bits, so it is clamped before the narrowing: 3000000000 becomes
    // 2147483647 instead of wrapping, and -5 becomes 0.
    return int(std::clamp<qint64>(preference.minutes, 0, std::numeric_limits<int>::max()));
}

QString PlaybackStoragePaneModel::idleMinutesCaption() const
{
    const QString shown = minutesText(idleMinutes());
    const QString standard = minutesText(defaultIdleMinutes);
    // At 15 the marked text stands alone. At 30 the marked "30 minutes" is followed by ": 15
    // minutes", so the standard value stays visible beside a different choice.
    return shown == standard ? withDefaultMark(shown)
                             : withDefaultMark(shown) + QStringLiteral(": ") + standard;
}

QString PlaybackStoragePaneModel::memoryPressureMode() const
{
    // Only off is tested, so any other preference is reported as automatic.
    return m_state->runtimeUnload().memoryPressure().memoryPressureRuntimeUnloadPreference() ==
                   MemoryPressureRuntimeUnloadPreference::off
               ? QStringLiteral("off")
               : QStringLiteral("automatic");
}

QVariantList PlaybackStoragePaneModel::memoryPressureModeOptions()
{
    return {option(QStringLiteral("off"), QStringLiteral("Off")),
            option(QStringLiteral("automatic"), withDefaultMark(QStringLiteral("Automatic")))};
}

bool PlaybackStoragePaneModel::unloadOverlay() const
{
    return m_state->runtimeUnload().idleRuntimeUnloadDebugOverlayEnabled();
}

void PlaybackStoragePaneModel::requestReplayAudioPolicy(const QString& policy)
{
    // Unknown text makes no request. A known policy is only requested, so the getter may go on
    // returning the old one while the request is pending.
    if (const auto chosen = playlistAudioCachePolicyFromRawValue(policy))
        SpeechStorageSettings::requestPlaylistAudioCachePolicy(
            SpeechStorageSettings::ReplayAudioStorage::of(*m_state), *chosen);
}

void PlaybackStoragePaneModel::setStatisticsTracking(bool enabled)
{
    // Repeating the current setting stops here and does not reach the recorder.
    if (enabled != statisticsTracking())
        AppStatePlaybackStatistics::setPlaybackStatisticsTrackingEnabled(*m_state, m_recorder, enabled);
}

void PlaybackStoragePaneModel::setIdleUnloadMode(const QString& mode)
{
    InteractiveRuntimeUnloadState& unload = m_state->runtimeUnload();
    // Read before the update below, as the branch for "afterMinutes" depends on the old
    // preference. Going from 30 minutes to "afterMinutes" keeps 30, but going from 30 to "never"
    // and back gives 15, because never overwrites the count. Any other mode text changes nothing.
    const IdleRuntimeUnloadPreference current = unload.idleRuntimeUnloadPreference();
    if (mode == u"never")
        unload.updateIdleRuntimeUnloadPreference(0, true);
    else if (mode == u"afterMinutes")
        unload.updateIdleRuntimeUnloadPreference(
            current.isNever() ? defaultIdleMinutes : std::max<qint64>(current.minutes, 0), false);
}

void PlaybackStoragePaneModel::setIdleMinutes(int minutes)
{
    // Passing false also ends a never preference, so entering minutes switches idle unloading on.
    // Negative input is stored as 0.
    m_state->runtimeUnload().updateIdleRuntimeUnloadPreference(std::max(minutes, 0), false);
}

void PlaybackStoragePaneModel::setMemoryPressureMode(const QString& mode)
{
    // Compares against the spellings from memoryPressureModeOptions; other text leaves the
    // preference as it is.
    if (mode == u"off")
        m_state->runtimeUnload().memoryPressure().setMemoryPressureRuntimeUnloadPreference(
            MemoryPressureRuntimeUnloadPreference::off);
    else if (mode == u"automatic")
        m_state->runtimeUnload().memoryPressure().setMemoryPressureRuntimeUnloadPreference(
            MemoryPressureRuntimeUnloadPreference::automatic);
}

void PlaybackStoragePaneModel::setUnloadOverlay(bool shown)
{
    m_state->runtimeUnload().setIdleRuntimeUnloadDebugOverlayEnabled(shown);
}

} // namespace vz
