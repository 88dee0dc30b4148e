/*
 * Turns the recorder state held in Diagnostics into display strings and QVariant maps, and passes
 * user actions on to the recorder. The getters compute from the current state when called, and one
 * signal, changed, tells the view to read again, whether Diagnostics or a check mark changed. The
 * view state kept here is the checked record ids, the launches that include affected text, and the
 * clear-confirmation flag. The ids that launches() hands out as strings come back through the
 * action methods, which parse them again.
 */
#include "Vevozozu/experiments/FlightRecorderSectionModel.h"

#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/chunking/ReadSourceCoding.h"
#include "Vevozozu/diagnostics/FlightRecorderRecords.h"
#include "platform/core/Identifiers.h"
#include "platform/preferences/PreferenceStore.h"

#include <QLocale>
#include <QVariantMap>

namespace vz {

namespace {

// Lowers the whole word before raising the first letter, so an inner capital is lost:
// "admissionRejected" would become "Admissionrejected", and outcomeText therefore needs its own
// case for it.
QString capitalized(QString word)
{
    word = word.toLower();
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

} // namespace

// The recorder is held by reference and must outlive the model.
FlightRecorderSectionModel::FlightRecorderSectionModel(AppStateFlightRecorder& recorder,
                                                       std::function<QDateTime()> now, QObject* parent)
    : QObject(parent), m_recorder(recorder),
      m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
{
    const Diagnostics* d = &diagnostics();
    // The signals share one list, so they must all have the same parameter list. A property backed
    // by another Diagnostics value needs its signal added here, or the view keeps showing the old
    // value.
    for (auto signal : {&Diagnostics::developerPlaybackFlightRecorderEnabledChanged,
                        &Diagnostics::developerPlaybackFlightRecorderSessionsChanged,
                        &Diagnostics::developerPlaybackFlightRecorderHealthChanged,
                        &Diagnostics::developerPlaybackFlightRecorderStorageBytesChanged,
                        &Diagnostics::developerPlaybackTimingAnomalySummaryChanged,
                        &Diagnostics::developerPlaybackFlightRecorderExportStatusChanged})
        connect(d, signal, this, &FlightRecorderSectionModel::changed);
}

bool FlightRecorderSectionModel::recordingEnabled() const
{
    return diagnostics().developerPlaybackFlightRecorderEnabled();
}

QString FlightRecorderSectionModel::explanation()
{
    return QStringLiteral(
        "When enabled, this development recorder captures privacy-safe Zero Zov control, state, and engine "
        "timing data across the newest 20 app launches. It continues recording after you leave Experiments. "
        "Nothing is captured by this recorder while it is off, and nothing is sent automatically.");
}

QString FlightRecorderSectionModel::emptyDescription()
{
    return QStringLiteral("Turn on recording, then start Zero Zov. Individual attempts will appear here for "
                          "selection and export.");
}

// A missing session list counts as 0. The size uses powers of 1000 with one decimal, so 1,500,000
// bytes reads "1.5 MB" in an English locale. The health value indexes flightRecorderHealthNames
// directly, so that table must keep the enum's order.
QString FlightRecorderSectionModel::storageLine() const
{
    const auto& sessions = diagnostics().developerPlaybackFlightRecorderSessions();
    const qsizetype count = sessions ? sessions->size() : 0;
    const QString size = QLocale().formattedDataSize(
        diagnostics().developerPlaybackFlightRecorderStorageBytes(), 1, QLocale::DataSizeSIFormat);
    const QString health = capitalized(QLatin1String(
        flightRecorderHealthNames[std::size_t(diagnostics().developerPlaybackFlightRecorderHealth())]));
    return QStringLiteral("%1 \u00B7 %2 \u00B7 %3")
        .arg(counted(count, "launch retained", "launches retained"), size, health);
}

QString FlightRecorderSectionModel::exportStatus() const
{
    return diagnostics().developerPlaybackFlightRecorderExportStatus();
}

bool FlightRecorderSectionModel::storageHealthy() const
{
    return diagnostics().developerPlaybackFlightRecorderHealth() == FlightRecorderHealth::healthy;
}

QString FlightRecorderSectionModel::recordingStateText() const
{
    return recordingEnabled() ? QStringLiteral("Recording is on") : QStringLiteral("Recording is off");
}

bool FlightRecorderSectionModel::showsAnomalyWarning() const
{
    return diagnostics().developerPlaybackTimingAnomalySummary().has_value();
}

// Empty without a summary, which is also when showsAnomalyWarning is false. A summary that has no
// detection time leaves the place between the dots blank.
QString FlightRecorderSectionModel::anomalyWarningTitle() const
{
    const auto& summary = diagnostics().developerPlaybackTimingAnomalySummary();
    if (!summary)
        return {};
    return QStringLiteral("Kokoro word-timing anomaly detected \u00B7 %1 \u00B7 %2 recorded, %3 recovered")
        .arg(summary->latestDetectedAt ? dateTimeText(*summary->latestDetectedAt) : QString())
        .arg(summary->anomalyCount)
        .arg(summary->recoveredCount);
}

bool FlightRecorderSectionModel::isEmpty() const
{
    const auto& sessions = diagnostics().developerPlaybackFlightRecorderSessions();
    return !sessions || sessions->isEmpty();
}

// Converts to local time before splitting into date and time, since the day itself can differ from
// UTC's. The date order is fixed; month names and the clock format come from the locale.
QString FlightRecorderSectionModel::dateTimeText(const QDateTime& date) const
{
    const QDateTime local = date.toLocalTime();
    const QLocale locale;
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

// Drops the fraction and clamps at zero, so a start later than the end reads "0 sec". 65.9 becomes
// 65, then 1 and 5: "1 min, 5 sec"; 120 gives "2 min" because the zero remainder is skipped once
// there are minutes.
QString FlightRecorderSectionModel::durationText(double seconds)
{
    const qint64 whole = std::max<qint64>(0, qint64(seconds));
    const qint64 minutes = whole / 60, rest = whole % 60;
    QStringList parts;
    if (minutes > 0)
        parts.append(QStringLiteral("%1 min").arg(minutes));
    if (rest > 0 || minutes == 0)
        parts.append(QStringLiteral("%1 sec").arg(rest));
    return parts.join(QStringLiteral(", "));
}

QString FlightRecorderSectionModel::outcomeText(const std::optional<FlightRecorderAttemptOutcome>& outcome)
{
    if (!outcome)
        return QStringLiteral("Live");
    switch (*outcome) {
    case FlightRecorderAttemptOutcome::completed:
        return QStringLiteral("Completed");
    case FlightRecorderAttemptOutcome::stopped:
        return QStringLiteral("Stopped");
    case FlightRecorderAttemptOutcome::interrupted:
        return QStringLiteral("Interrupted");
    case FlightRecorderAttemptOutcome::failed:
        return QStringLiteral("Failed");
    case FlightRecorderAttemptOutcome::admissionRejected:
        return QStringLiteral("Admission rejected");
    case FlightRecorderAttemptOutcome::incomplete:
        return QStringLiteral("Incomplete");
    }
    // Reached by an outcome with no case above; its table name is shown with inner capitals
    // lowered, so a name of several words needs a case of its own. The table must follow the
    // enum's order.
    return capitalized(QLatin1String(flightRecorderAttemptOutcomeNames[std::size_t(*outcome)]));
}

QString FlightRecorderSectionModel::counted(qsizetype count, const char* one, const char* many)
{
    return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
}

QString FlightRecorderSectionModel::entryPointText(const QString& stored)
{
    // Stored as the content source's case name; an unknown one is shown as stored.
    const auto source = contentSourceFromRawValue(stored);
    return source ? contentSourceName(*source) : stored;
}

QVariantList FlightRecorderSectionModel::launches() const
{
    QVariantList launches;
    const auto& sessions = diagnostics().developerPlaybackFlightRecorderSessions();
    if (!sessions)
        return launches;
    // Read once, so attempts still running in one listing are measured to the same instant.
    const QDateTime now = m_now();
    const QLocale locale;
    for (const FlightRecorderSessionSummary& session : *sessions) {
        // Starts again for each launch and collects from anomalies and attempts alike, so
        // saveEnabled depends on this launch's own records.
        bool anyChecked = false;
        QVariantList anomalies;
        for (const auto& record : session.timingAnomalies) {
            const bool checked = m_selectedRecordIDs.contains(record.id);
            anyChecked = anyChecked || checked;
            // The three-argument form of arg fills the places in one pass, so a percent mark in
            // the recorded kind is not taken for another place.
            anomalies.append(QVariantMap{
                {"id", uuidString(record.id)},
                {"text",
                 QStringLiteral("Kokoro word-timing anomaly \u00B7 %1 \u00B7 %2 \u00B7 %3")
                     .arg(record.kind, dateTimeText(record.detectedAt),
                          record.recovered ? QStringLiteral("recovered") : QStringLiteral("chunk fallback"))},
                {"checked", checked}});
        }
        QVariantList attempts;
        for (const auto& attempt : session.attempts) {
            const bool checked = m_selectedRecordIDs.contains(attempt.id);
            anyChecked = anyChecked || checked;
            // An attempt without an end runs up to now: started 65,000 ms ago it gives 65.0, shown
            // as "1 min, 5 sec". Nothing here ticks, so the figure moves on when the view reads
            // the list again.
            const double seconds = double(attempt.startedAt.msecsTo(attempt.endedAt.value_or(now))) / 1000.0;
            attempts.append(QVariantMap{
                {"id", uuidString(attempt.id)},
                {"title", entryPointText(attempt.entryPoint) + QStringLiteral(" \u00B7 ") +
                              outcomeText(attempt.outcome)},
                {"detail",
                 QStringLiteral("%1 \u00B7 %2 \u00B7 %3")
                     .arg(locale.toString(attempt.startedAt.toLocalTime().time(), QLocale::ShortFormat),
                          durationText(seconds),
                          m_recorder.state().engines().backendDisplayName(attempt.backendID))},
                {"checked", checked}});
        }
        const qsizetype anomalyCount = session.timingAnomalies.size();
        launches.append(
            QVariantMap{{"id", uuidString(session.id)},
                        {"label", QStringLiteral("Launch %1 \u00B7 %2")
                                      .arg(dateTimeText(session.startedAt),
                                           counted(session.attempts.size(), "attempt", "attempts"))},
                        {"anomalyBadge", anomalyCount > 0 ? QString::number(anomalyCount) : QString()},
                        {"anomalyBadgeAccessibleName",
                         counted(anomalyCount, "word-timing anomaly", "word-timing anomalies")},
                        {"traceTruncated", session.traceTruncated},
                        {"anomalies", anomalies},
                        {"attempts", attempts},
                        {"showsExportRow", !session.attempts.isEmpty() || anomalyCount > 0},
                        {"saveEnabled", anyChecked},
                        {"showsIncludeAffectedText", anomalyCount > 0},
                        {"includeAffectedText", m_includeAffectedTextSessionIDs.contains(session.id)}});
    }
    return launches;
}

// Returns a pointer into the session list, not a copy, so use it before the list can change. Null
// when the list is missing or has no such id.
const FlightRecorderSessionSummary* FlightRecorderSectionModel::session(const QUuid& id) const
{
    const auto& sessions = diagnostics().developerPlaybackFlightRecorderSessions();
    if (!sessions)
        return nullptr;
    for (const auto& session : *sessions)
        if (session.id == id)
            return &session;
    return nullptr;
}

// Emits nothing itself: the view learns of new data through the Diagnostics signals connected in
// the constructor.
void FlightRecorderSectionModel::refresh()
{
    refreshTask =
        spawn(m_recorder.state().executor(), m_recorder.refreshDeveloperPlaybackFlightRecorderSummary());
}

void FlightRecorderSectionModel::setRecordingEnabled(bool enabled)
{
    m_recorder.setDeveloperPlaybackFlightRecorderEnabled(enabled);
}

// The acknowledgement must be stored before the summary is refreshed; the other way round the
// refresh would work from the old one and the warning could stay.
void FlightRecorderSectionModel::dismissAnomalyWarning()
{
    FlightRecorderAcknowledgement::storeTimingAnomalyAcknowledgedAt(
        m_now(), *m_recorder.state().preferences().developerPlaybackFlightRecorderDefaults);
    m_recorder.refreshDeveloperPlaybackTimingAnomalySummary();
}

// Takes attempt and anomaly ids alike, into one set. Text that is no UUID parses to null and is
// ignored without a signal. Whether the id belongs to a launch is settled later, when
// saveDiagnosticPackage filters by launch.
void FlightRecorderSectionModel::setRecordChecked(const QString& recordID, bool checked)
{
    const QUuid id(recordID);
    if (id.isNull())
        return;
    if (checked)
        m_selectedRecordIDs.insert(id);
    else
        m_selectedRecordIDs.remove(id);
    emit changed();
}

void FlightRecorderSectionModel::setIncludeAffectedText(const QString& sessionID, bool included)
{
    const QUuid id(sessionID);
    if (id.isNull())
        return;
    if (included)
        m_includeAffectedTextSessionIDs.insert(id);
    else
        m_includeAffectedTextSessionIDs.remove(id);
    emit changed();
}

// Does nothing for an id that names no listed launch. Check marks are left as they are, so the
// same selection can be saved again.
void FlightRecorderSectionModel::saveDiagnosticPackage(const QString& sessionID)
{
    const QUuid id(sessionID);
    const FlightRecorderSessionSummary* launch = session(id);
    if (!launch)
        return;
    // Only this launch's checked records: those of other launches stay checked for their own package.
    QSet<QUuid> attemptIDs, anomalyIDs;
    for (const auto& attempt : launch->attempts)
        if (m_selectedRecordIDs.contains(attempt.id))
            attemptIDs.insert(attempt.id);
    for (const auto& record : launch->timingAnomalies)
        if (m_selectedRecordIDs.contains(record.id))
            anomalyIDs.insert(record.id);
    m_recorder.exportDeveloperPlaybackDiagnostics(attemptIDs, anomalyIDs,
                                                  m_includeAffectedTextSessionIDs.contains(id));
}

void FlightRecorderSectionModel::requestClear()
{
    if (isEmpty())
        return;
    m_isShowingClearConfirmation = true;
    emit changed();
}

// Drops the check marks right away rather than after the clear task, since the records they name
// are being removed. The signal comes last, so the view reads the finished state once.
void FlightRecorderSectionModel::confirmClear()
{
    m_isShowingClearConfirmation = false;
    clearTask = spawn(m_recorder.state().executor(), m_recorder.clearDeveloperPlaybackFlightRecorder());
    m_selectedRecordIDs.clear();
    m_includeAffectedTextSessionIDs.clear();
    emit changed();
}

// Unlike confirmClear it leaves the recordings alone and resets only what this model holds for the
// view.
void FlightRecorderSectionModel::resetViewState()
{
    m_selectedRecordIDs.clear();
    m_includeAffectedTextSessionIDs.clear();
    m_isShowingClearConfirmation = false;
    emit changed();
}

// The check marks survive a cancelled clear.
void FlightRecorderSectionModel::cancelClear()
{
    m_isShowingClearConfirmation = false;
    emit changed();
}

} // namespace vz
