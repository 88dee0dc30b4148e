#pragma once
// The Experiments pane's flight-recorder section, in the form its view draws: the recording switch, the
// storage and recording lines, the unacknowledged word-timing anomaly warning, the recorded launches with
// their anomalies and attempts, the records checked for a diagnostic package, and the clear confirmation.
// Everything shown comes from the application state; every action goes to the state's recorder hooks. The
// checked records and the launches with "Include affected text" live as long as the view. Main thread only.

#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <QVariantList>
#include <functional>

namespace vz {

class Diagnostics;

class FlightRecorderSectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool recordingEnabled READ recordingEnabled NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT)
    Q_PROPERTY(QString storageLine READ storageLine NOTIFY changed)
    Q_PROPERTY(QString exportStatus READ exportStatus NOTIFY changed)
    Q_PROPERTY(bool storageHealthy READ storageHealthy NOTIFY changed)
    Q_PROPERTY(QString recordingStateText READ recordingStateText NOTIFY changed)
    Q_PROPERTY(bool showsAnomalyWarning READ showsAnomalyWarning NOTIFY changed)
    Q_PROPERTY(QString anomalyWarningTitle READ anomalyWarningTitle NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    // One map per launch, newest first: id, label, anomalyBadge, traceTruncated, anomalies [{id, text,
    // checked}], attempts [{id, title, detail, checked}], showsExportRow, saveEnabled,
    // showsIncludeAffectedText, includeAffectedText.
    Q_PROPERTY(QVariantList launches READ launches NOTIFY changed)
    Q_PROPERTY(bool clearEnabled READ clearEnabled NOTIFY changed)
    Q_PROPERTY(bool isShowingClearConfirmation READ isShowingClearConfirmation NOTIFY changed)

public:
    static inline const QString anomalyWarningText = QStringLiteral(
        "The engine produced word timing that could not describe its audio. Recovered chunks kept precise "
        "highlighting; the others fell back to whole-chunk highlighting. A chunk without usable timing keeps "
        "its saved audio and is synthesized again on its next read, up to twice, to try to recover its "
        "highlighting; after that it plays its saved audio with whole-chunk highlighting. Expand the "
        "affected "
        "launch below and save its diagnostic package to capture the engine evidence for review.");
    static inline const QString emptyTitle = QStringLiteral("No Recorded Playback Yet");
    static inline const QString clearConfirmationTitle = QStringLiteral("Clear Playback Flight Recorder?");
    static inline const QString clearConfirmationMessage =
        QStringLiteral("This permanently removes the retained developer playback sessions on this computer.");

    // `now` dates a running attempt's duration and the anomaly acknowledgement.
    explicit FlightRecorderSectionModel(AppStateFlightRecorder& recorder, std::function<QDateTime()> now = {},
                                        QObject* parent = nullptr);

    bool recordingEnabled() const;
    static QString explanation();
    static QString emptyDescription();
    QString storageLine() const;
    bool storageHealthy() const;
    QString recordingStateText() const;
    bool showsAnomalyWarning() const;
    QString anomalyWarningTitle() const;
    bool isEmpty() const;
    QVariantList launches() const;
    bool clearEnabled() const { return !isEmpty(); }
    bool isShowingClearConfirmation() const { return m_isShowingClearConfirmation; }
    const QSet<QUuid>& selectedRecordIDs() const { return m_selectedRecordIDs; }
    const QSet<QUuid>& includeAffectedTextSessionIDs() const { return m_includeAffectedTextSessionIDs; }

    // Minutes and seconds only, zero units left out: "75 min", "1 min, 5 sec", "0 sec".
    static QString durationText(double seconds);
    // What the last save of a package came to, with where it went; empty before the first.
    QString exportStatus() const;
    // "Live" while running; else the outcome's name with only its first letter upper case.
    static QString outcomeText(const std::optional<FlightRecorderAttemptOutcome>& outcome);
    // "1 attempt", "2 attempts".
    static QString counted(qsizetype count, const char* one, const char* many);
    // The request's content source by the name the application shows it by ("Clipboard").
    static QString entryPointText(const QString& stored);

    // Each time the pane is shown: the launch list read again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setRecordingEnabled(bool enabled);
    Q_INVOKABLE void dismissAnomalyWarning();
    Q_INVOKABLE void setRecordChecked(const QString& recordID, bool checked);
    Q_INVOKABLE void setIncludeAffectedText(const QString& sessionID, bool included);
    // The launch's checked attempts and anomalies into one package, through the save dialog.
    Q_INVOKABLE void saveDiagnosticPackage(const QString& sessionID);
    Q_INVOKABLE void requestClear();
    Q_INVOKABLE void confirmClear();
    Q_INVOKABLE void cancelClear();
    // A pane opened again starts with nothing checked and no confirmation.
    void resetViewState();

    // The last refresh's and the last clear's tasks, for callers that wait for them.
    TaskHandle<> refreshTask;
    TaskHandle<> clearTask;

signals:
    void changed();

private:
    const Diagnostics& diagnostics() const { return m_recorder.state().diagnostics(); }
    const FlightRecorderSessionSummary* session(const QUuid& id) const;
    QString dateTimeText(const QDateTime& date) const;

    AppStateFlightRecorder& m_recorder;
    std::function<QDateTime()> m_now;
    QSet<QUuid> m_selectedRecordIDs;
    QSet<QUuid> m_includeAffectedTextSessionIDs;
    bool m_isShowingClearConfirmation = false;
};

} // namespace vz
