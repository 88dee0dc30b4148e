#pragma once
// Diagnostics of this launch: the earlier reads' timing records, the support-capture and flight-recorder
// switches with their bookkeeping, and what the developer settings show of the recorder.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/DeveloperDiagnosticsRecords.h"
#include "Vevozozu/app-state/records/PlaybackDiagnosticsRecords.h"
#include "Vevozozu/app-state/records/SupportCaptureRecords.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class PreferenceStore;

class Diagnostics : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(QList<PreviousPlaybackDiagnostics>, playbackDiagnosticsHistory,
                  setPlaybackDiagnosticsHistory)
    VZ_OBSERVABLE(bool, predictiveBufferingResetThisLaunch, setPredictiveBufferingResetThisLaunch)
    VZ_OBSERVABLE(bool, supportCaptureEnabled, setSupportCaptureEnabled)
    VZ_OBSERVABLE(bool, developerPlaybackFlightRecorderEnabled, setDeveloperPlaybackFlightRecorderEnabled)
    VZ_OBSERVABLE(FlightRecorderSessionSummaries, developerPlaybackFlightRecorderSessions,
                  setDeveloperPlaybackFlightRecorderSessions)
    VZ_OBSERVABLE(FlightRecorderHealth, developerPlaybackFlightRecorderHealth,
                  setDeveloperPlaybackFlightRecorderHealth)
    VZ_OBSERVABLE(qint64, developerPlaybackFlightRecorderStorageBytes,
                  setDeveloperPlaybackFlightRecorderStorageBytes)
    // The outcome of the last diagnostic package save, with where it went; empty before the first.
    VZ_OBSERVABLE(QString, developerPlaybackFlightRecorderExportStatus,
                  setDeveloperPlaybackFlightRecorderExportStatus)
    VZ_OBSERVABLE(std::optional<DeveloperPlaybackTimingAnomalySummary>, developerPlaybackTimingAnomalySummary,
                  setDeveloperPlaybackTimingAnomalySummary)

public:
    // standard: the main preferences (support capture); flightRecorder: the recorder's switch.
    Diagnostics(const PreferenceStore& standard, const PreferenceStore& flightRecorder,
                QObject* parent = nullptr);

    // Puts a finished read's diagnostics first (one notification) and keeps the newest two (a second
    // assignment when the list grew past them).
    void recordPreviousPlaybackDiagnostics(PreviousPlaybackDiagnostics diagnostics);

    // What read start chose for each read it queued, which the queue timeline's plans follow: detailed
    // diagnostics (an item without a choice gets the recorder's switch when it starts) and support capture.
    bool hasDetailedDiagnosticsCaptureChoice(const QUuid& itemID) const
    {
        return m_detailedDiagnosticsCaptureByQueueItemID.contains(itemID);
    }
    bool capturesDetailedDiagnostics(const QUuid& itemID) const
    {
        return m_detailedDiagnosticsCaptureByQueueItemID.value(itemID, false);
    }
    void setDetailedDiagnosticsCapture(const QUuid& itemID, bool captures)
    {
        m_detailedDiagnosticsCaptureByQueueItemID.insert(itemID, captures);
    }
    void forgetDetailedDiagnosticsCapture(const QUuid& itemID)
    {
        m_detailedDiagnosticsCaptureByQueueItemID.remove(itemID);
    }
    void forgetDetailedDiagnosticsCaptures() { m_detailedDiagnosticsCaptureByQueueItemID.clear(); }
    bool isSupportCaptureRead(const QUuid& itemID) const { return m_supportCaptureReadIDs.contains(itemID); }
    void addSupportCaptureRead(const QUuid& itemID) { m_supportCaptureReadIDs.insert(itemID); }

    static inline const QString supportCaptureEnabledKey = QStringLiteral("supportCaptureEnabled");
    static inline const QString developerPlaybackFlightRecorderEnabledKey =
        QStringLiteral("developerPlaybackFlightRecorderEnabled");

private:
    QHash<QUuid, bool> m_detailedDiagnosticsCaptureByQueueItemID;
    QSet<QUuid> m_supportCaptureReadIDs;
};

} // namespace vz
