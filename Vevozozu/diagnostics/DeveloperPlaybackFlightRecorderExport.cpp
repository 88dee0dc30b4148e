// The diagnostic package: the selected records of the recorder, assembled as a folder, zipped, checked
// entry by entry against the package layout and only then moved over the destination.

#include "Vevozozu/diagnostics/DeveloperPlaybackFlightRecorder.h"

#include "platform/core/Identifiers.h"
#include "platform/zip-archive/ZipArchive.h"
#include "shared-identity/ProductIdentity.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace vz {

using namespace FlightRecorderCoding;

namespace {

QString pathInFolder(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

// Depends on parseUuid giving a null QUuid for text it cannot read.
bool isUuidText(const QString& text)
{
    return !parseUuid(text).isNull();
}

// withDetails selects the description, the anomaly entry and the privacy note together, so the
// three agree about whether anomaly detail was asked for.
FlightRecorderManifest makeManifest(QDateTime exportedAt, bool withDetails, qint64 selectedAttemptCount)
{
    FlightRecorderManifest m;
    m.format =
        QString(ProductIdentity::identifierToken) + QStringLiteral("-developer-playback-flight-recorder");
    m.version = 1;
    m.exportedAt = std::move(exportedAt);
    m.packageDescription =
        withDetails
            ? QStringLiteral(
                  "Local-only developer playback diagnostics. Timing-anomaly detail includes model "
                  "token data and any affected text chosen when saving. Nothing is sent automatically.")
            : QStringLiteral(
                  "Local-only, privacy-safe developer playback diagnostics. Nothing is sent automatically.");
    m.fieldGuide.insert(QStringLiteral("session.json"),
                        QStringLiteral("Launch-to-termination metadata and selected attempt index."));
    m.fieldGuide.insert(QStringLiteral("interaction-state.jsonl"),
                        QStringLiteral("Chronological privacy-safe request admission, transport-origin, "
                                       "player-lifecycle, terminal, and state events."));
    m.fieldGuide.insert(QStringLiteral("playback-traces/*.json"),
                        QStringLiteral("Coordinator timing trace for each selected attempt."));
    m.fieldGuide.insert(QStringLiteral("timing-anomalies/*.json"),
                        withDetails
                            ? QStringLiteral("Optional word-timing anomaly detail: model tokens, durations, "
                                             "frame placement, and any affected text the developer chose to "
                                             "include.")
                            : QStringLiteral("Not included in this package."));
    m.fieldGuide.insert(
        QStringLiteral("privacy"),
        withDetails ? QStringLiteral(
                          "The package normally excludes text, labels, paths, voice IDs, Playlist IDs, full "
                          "errors, stack traces, and screen coordinates. Timing-anomaly detail was "
                          "explicitly included for the selected attempts.")
                    : QStringLiteral(
                          "The package excludes text, labels, paths, voice IDs, Playlist IDs, full errors, "
                          "stack traces, and screen coordinates."));
    m.selectedAttemptCount = selectedAttemptCount;
    return m;
}

} // namespace

// Filters one session down to the chosen attempts and anomalies, keeping their order and the other
// session fields. One match of either kind is enough to keep the session; with none it returns
// nothing, and exportPackage leaves that session out.
std::optional<FlightRecorderSession>
DeveloperPlaybackFlightRecorder::selectedCopy(const Session& session, const QSet<QUuid>& attemptIDs,
                                              const QSet<QUuid>& timingAnomalyIDs)
{
    QList<Attempt> attempts;
    for (const auto& attempt : session.attempts) {
        if (attemptIDs.contains(attempt.id))
            attempts.append(attempt);
    }
    QList<DeveloperPlaybackTimingAnomalyRecord> anomalies;
    for (const auto& record :
         session.timingAnomalies.value_or(QList<DeveloperPlaybackTimingAnomalyRecord>())) {
        if (timingAnomalyIDs.contains(record.id))
            anomalies.append(record);
    }
    if (attempts.isEmpty() && anomalies.isEmpty())
        return std::nullopt;
    Session copy = session;
    copy.attempts = std::move(attempts);
    // Set even when the list is empty, so the optional is engaged in each copy. writePackageFolder
    // dereferences it without a check.
    copy.timingAnomalies = std::move(anomalies);
    return copy;
}

// A missing log or an absent root path gives an empty list, a log that cannot be read gives an
// error, and a line that does not decode is passed over.
Result<QList<FlightRecorderEvent>, QString>
DeveloperPlaybackFlightRecorder::storedEvents(const QString& sessionFolderPath, const QSet<QUuid>& attemptIDs,
                                              const QSet<QUuid>& timingAnomalyIDs) const
{
    QList<Event> events;
    const QString path = pathInFolder(sessionFolderPath, eventsFileName);
    if (!m_rootPath || !m_fileManager->fileExists(path))
        return events;
    auto bytes = readStoredFile(path);
    if (!bytes)
        return fail(bytes.error());
    // Invalid UTF-8 is replaced so one damaged line costs only itself.
    const QByteArray text = QString::fromUtf8(*bytes).toUtf8();
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        auto event = decodeEventLine(line);
        if (!event)
            continue;
        if (isSelectedEvent(*event, attemptIDs, timingAnomalyIDs))
            events.append(std::move(*event));
    }
    return events;
}

bool DeveloperPlaybackFlightRecorder::isSelectedEvent(const Event& event, const QSet<QUuid>& attemptIDs,
                                                      const QSet<QUuid>& timingAnomalyIDs)
{
    // The anomaly id decides alone when there is one. An event that names a selected attempt and
    // an unselected anomaly is left out, and one with a selected anomaly goes in whatever its
    // attempt.
    if (event.timingAnomalyDetailID)
        return timingAnomalyIDs.contains(*event.timingAnomalyDetailID);
    return !event.attemptID || attemptIDs.contains(*event.attemptID);
}

// The selected lines of a log, decoded and written again (so nothing but the record's own fields leaves
// the recorder), in file order. A long log is split among a few threads.
Result<DeveloperPlaybackFlightRecorder::SelectedLines, QString>
DeveloperPlaybackFlightRecorder::selectedEventLines(const QString& sessionFolderPath,
                                                    const QSet<QUuid>& attemptIDs,
                                                    const QSet<QUuid>& timingAnomalyIDs) const
{
    SelectedLines selected;
    const QString path = pathInFolder(sessionFolderPath, eventsFileName);
    if (!m_rootPath || !m_fileManager->fileExists(path))
        return selected;
    auto bytes = readStoredFile(path);
    if (!bytes)
        return fail(bytes.error());
    // Invalid UTF-8 is replaced so that one damaged line costs only itself.
    const QByteArray text = bytes->isValidUtf8() ? *bytes : QString::fromUtf8(*bytes).toUtf8();
    // The views point into text without copying, so text must stay alive and unchanged until the
    // workers have been joined.
    std::vector<QByteArrayView> lines;
    // Splits without keeping empty lines. For "a\n\nb" the first pass takes "a", the second finds
    // end equal to start and adds nothing, and the third finds no newline, so end becomes 4 and
    // "b" is taken.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (end > start)
            lines.push_back(QByteArrayView(text).sliced(start, end - start));
        start = end + 1;
    }

    // One thread's share of the result, kept apart until the merge so that the workers need no
    // lock.
    struct Part {
        QByteArray lines;
        QList<QUuid> detailIDs;
    };
    // hardware_concurrency may return 0, which the clamp turns into 1. Logs of up to 2000 lines
    // multiply to 0 here, and partCount then brings that back to a single part.
    const qsizetype threads = std::clamp<qsizetype>(qsizetype(std::thread::hardware_concurrency()), 1, 4) *
                              (lines.size() > 2000 ? 1 : 0);
    const qsizetype lineCount = qsizetype(lines.size());
    const qsizetype partCount = std::max<qsizetype>(threads, 1);
    std::vector<Part> parts(static_cast<size_t>(partCount));
    // Each call writes only to its own Part and reads the rest. decodeEventLine, encodeEventLine
    // and isSelectedEvent run on several threads at once here, so they must not come to rely on
    // shared changing state.
    auto work = [&](qsizetype part) {
        // Neighbouring parts share a boundary, so no line is lost or taken twice. With 2001 lines
        // in 4 parts the ranges are 0-500, 500-1000, 1000-1500 and 1500-2001, each end excluded.
        const qsizetype begin = lineCount * part / partCount, end = lineCount * (part + 1) / partCount;
        Part& out = parts[size_t(part)];
        for (qsizetype i = begin; i < end; ++i) {
            auto event = decodeEventLine(lines[size_t(i)]);
            if (!event || !isSelectedEvent(*event, attemptIDs, timingAnomalyIDs))
                continue;
            out.lines += encodeEventLine(*event);
            if (event->timingAnomalyDetailID)
                out.detailIDs.append(*event->timingAnomalyDetailID);
        }
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread does part 0 itself; with a single part no thread is
    // started.
    for (qsizetype part = 1; part < partCount; ++part)
        workers.emplace_back(work, part);
    work(0);
    // The joins must come before the merge, which reads what the workers wrote.
    for (auto& worker : workers)
        worker.join();
    // Parts are merged by index, which restores file order whichever thread finished first. An id
    // found in two parts is kept once, at its first place.
    for (auto& part : parts) {
        selected.lines += part.lines;
        for (const QUuid& id : part.detailIDs)
            if (!selected.detailIDs.contains(id))
                selected.detailIDs.append(id);
    }
    return selected;
}

// Accepts the root folder, manifest.json, sessions/, and below that folders named by a UUID with
// the two session files and the two detail folders. Anything else is refused, so a new kind of
// file in the package must be added here or the export fails its check.
bool DeveloperPlaybackFlightRecorder::isAllowedPackageEntry(const QString& entry,
                                                            const QString& rootFolderName)
{
    // The slash belongs to the prefix: with root "P", an entry "P2/manifest.json" does not pass.
    const QString prefix = rootFolderName + QLatin1Char('/');
    if (!entry.startsWith(prefix) || entry.contains(QStringLiteral("__MACOSX/")))
        return false;
    const QStringList components = entry.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.contains(QStringLiteral("..")))
        return false;
    const QString relative = entry.mid(prefix.size());
    if (relative.isEmpty() || relative == QStringLiteral("manifest.json") ||
        relative == QStringLiteral("sessions/"))
        return true;
    // Empty parts are kept here on purpose of the checks below: a folder entry ends in a slash, so
    // "sessions/<uuid>/" splits into three parts with the last one empty.
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (parts.size() < 2 || parts[0] != QStringLiteral("sessions") || !isUuidText(parts[1]))
        return false;
    if (parts.size() == 3)
        return parts[2].isEmpty() || parts[2] == sessionFileName || parts[2] == eventsFileName;
    if (parts.size() == 4) {
        if (parts[2] != tracesFolderName && parts[2] != anomaliesFolderName)
            return false;
        const QString& name = parts[3];
        // An empty name is the detail folder itself. Otherwise the five characters of ".json" are
        // cut off and what remains must be a UUID.
        return name.isEmpty() || (name.endsWith(QStringLiteral(".json")) && isUuidText(name.chopped(5)));
    }
    return false;
}

// Reads the entry names back from the finished zip and stops at the first one outside the layout.
// Names are checked, not file contents, and an empty archive counts as a failure.
Status<QString> DeveloperPlaybackFlightRecorder::verifyPackageListing(const QString& zipPath,
                                                                      const QString& rootFolderName) const
{
    auto names = ZipArchive::entryNames(zipPath);
    if (!names)
        return fail(QStringLiteral("The package could not be read back: %1").arg(names.error()));
    if (names->isEmpty())
        return fail(QStringLiteral("The package is empty."));
    for (const QString& name : *names) {
        if (!isAllowedPackageEntry(name, rootFolderName))
            return fail(QStringLiteral("The package holds an unexpected entry."));
    }
    return Unit{};
}

// Writes the manifest and then one folder per selected session. The first error returned ends the
// work and leaves a half-filled folder, which exportPackage removes.
Status<QString> DeveloperPlaybackFlightRecorder::writePackageFolder(
    const QString& packagePath, const QList<StoredSession>& selected, const QSet<QUuid>& attemptIDs,
    bool includeTimingAnomalyDetail, const QHash<QUuid, QString>& affectedTextByDetailID)
{
    qint64 attemptCount = 0;
    // Counts the attempts in the filtered copies, so sessions with 3 and 2 chosen attempts give 5
    // in the manifest.
    for (const auto& s : selected)
        attemptCount += s.session.attempts.size();
    auto written = m_fileManager->writeAtomically(
        pathInFolder(packagePath, QStringLiteral("manifest.json")),
        FlightRecorderJson::sortedIndented(
            toJson(makeManifest(m_now(), includeTimingAnomalyDetail, attemptCount), DateCoding::iso8601)));
    if (!written)
        return sentenceOnly(written);

    // session is the filtered copy, while sourceFolder is the folder the full records are still
    // read from. The target folder is named after the session's id, not after the source folder.
    for (const auto& [session, sourceFolder] : selected) {
        const QString folder =
            pathInFolder(pathInFolder(packagePath, QStringLiteral("sessions")), uuidString(session.id));
        // Neither the sessions folder nor the session's own folder is made separately, so this
        // relies on createDirectory making missing parents. It must come before the writes into
        // them.
        if (auto made = m_fileManager->createDirectory(pathInFolder(folder, tracesFolderName)); !made)
            return sentenceOnly(made);
        written =
            m_fileManager->writeAtomically(pathInFolder(folder, sessionFileName), encodeSessionFile(session));
        if (!written)
            return sentenceOnly(written);

        // Restricts the log to anomalies kept in this session's copy; events of other anomalies
        // are dropped by isSelectedEvent.
        QSet<QUuid> anomalySet;
        for (const auto& record : *session.timingAnomalies)
            anomalySet.insert(record.id);
        auto events = selectedEventLines(sourceFolder, attemptIDs, anomalySet);
        if (!events)
            return fail(events.error());
        const QList<QUuid>& detailIDs = events->detailIDs;
        written = m_fileManager->writeAtomically(pathInFolder(folder, eventsFileName), events->lines);
        if (!written)
            return sentenceOnly(written);

        for (const auto& attempt : session.attempts) {
            const QString tracePath =
                pathInFolder(pathInFolder(sourceFolder, tracesFolderName), uuidString(attempt.id) + ".json");
            // An attempt need not have a trace, so a missing file is passed over. A trace that
            // exists but cannot be read or decoded fails the whole export.
            if (!m_fileManager->fileExists(tracePath))
                continue;
            auto bytes = readStoredFile(tracePath);
            if (!bytes)
                return fail(bytes.error());
            // Decoding and encoding again, instead of copying the bytes, lets only what the trace
            // type holds into the package.
            auto trace = ReadNowPlaybackDiagnosticTrace::decode(*bytes);
            if (!trace)
                return fail(trace.error());
            auto encoded = trace->encoded();
            if (!encoded)
                return fail(encoded.error());
            written = m_fileManager->writeAtomically(
                pathInFolder(pathInFolder(folder, tracesFolderName), uuidString(attempt.id) + ".json"),
                *encoded);
            if (!written)
                return sentenceOnly(written);
        }

        // The ids come from the selected log lines, so without any no anomaly folder is created.
        if (!includeTimingAnomalyDetail || detailIDs.isEmpty())
            continue;
        const QString detailsFolder = pathInFolder(folder, anomaliesFolderName);
        if (auto made = m_fileManager->createDirectory(detailsFolder); !made)
            return sentenceOnly(made);
        for (const QUuid& id : detailIDs) {
            // A detail that cannot be found or read is left out without failing the export, unlike
            // a damaged trace.
            auto detail = timingAnomalyDetail(id);
            if (!detail)
                continue;
            // The affected text stays absent unless the caller supplied one for this id.
            ExportedTimingAnomalyDetail exported{std::move(*detail), std::nullopt};
            if (affectedTextByDetailID.contains(id))
                exported.affectedText = affectedTextByDetailID.value(id);
            // Stored details carry dates as seconds, and the package uses ISO 8601, so the detail
            // is encoded anew with the other date coding.
            auto json = toJson(exported, DateCoding::iso8601);
            if (!json)
                return fail(json.error());
            written = m_fileManager->writeAtomically(pathInFolder(detailsFolder, uuidString(id) + ".json"),
                                                     FlightRecorderJson::sortedIndented(*json));
            if (!written)
                return sentenceOnly(written);
        }
    }
    return Unit{};
}

Status<QString> DeveloperPlaybackFlightRecorder::exportPackage(
    const QString& destination, const QSet<QUuid>& attemptIDs, const QSet<QUuid>& timingAnomalyIDs,
    bool includeTimingAnomalyDetail, const QHash<QUuid, QString>& affectedTextByDetailID)
{
    QList<StoredSession> candidates;
    // The stored copy of the current session is left out and the one in memory is added below, so
    // the package has its latest state and does not hold it twice. If the stored sessions cannot
    // be listed, the current one can still be exported.
    for (auto& stored : storedSessions().valueOr({})) {
        if (!m_currentSession || stored.session.id != m_currentSession->id)
            candidates.append(std::move(stored));
    }
    if (m_currentSession && m_currentSessionPath)
        candidates.append({*m_currentSession, *m_currentSessionPath});
    QList<StoredSession> selected;
    for (const auto& candidate : candidates) {
        if (auto copy = selectedCopy(candidate.session, attemptIDs, timingAnomalyIDs))
            selected.append({std::move(*copy), candidate.folderPath});
    }
    // Reports success without touching the destination or creating temporary files.
    if (selected.isEmpty())
        return Unit{};

    // A fresh UUID keeps exports from sharing a temporary folder. The same name is the root folder
    // verifyPackageListing expects inside the zip.
    const QString packageName = QString(ProductIdentity::sourceName) +
                                QStringLiteral("-Playback-Diagnostics-") + uuidString(newUuid());
    const QString packagePath = pathInFolder(m_temporaryFolder, packageName);
    if (auto made = m_fileManager->createDirectory(packagePath); !made)
        return sentenceOnly(made);
    // Takes an empty path while there is no partial zip, or once it has been renamed. Failed
    // removals are ignored, so they do not hide the export's own result.
    auto cleanUp = [&](const QString& partial) {
        if (!partial.isEmpty())
            (void)m_fileManager->removeItem(partial);
        (void)m_fileManager->removeItem(packagePath);
    };
    if (auto written = writePackageFolder(packagePath, selected, attemptIDs, includeTimingAnomalyDetail,
                                          affectedTextByDetailID);
        !written) {
        cleanUp({});
        return written;
    }

    // Built beside the destination so the final step is one rename that either fully replaces the
    // user's file or leaves it alone.
    const QFileInfo target(destination);
    // For a destination "/out/p.zip" this gives "/out/.p.zip.<uuid>.partial". Being in the same
    // folder keeps both names on one file system, which rename needs.
    const QString partial =
        pathInFolder(target.absolutePath(), QStringLiteral(".") + target.fileName() + QLatin1Char('.') +
                                                uuidString(newUuid()) + QStringLiteral(".partial"));
    if (auto zipped = ZipArchive::zipFolder(packagePath, partial); !zipped) {
        cleanUp(partial);
        return zipped;
    }
    // The check must precede the rename; afterwards a rejected package would already have replaced
    // the user's file.
    if (auto checked = verifyPackageListing(partial, packageName); !checked) {
        cleanUp(partial);
        return checked;
    }
    if (std::rename(QFile::encodeName(partial).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        cleanUp(partial);
        return fail(QStringLiteral("The package could not be moved to its destination."));
    }
    // The partial file now bears the destination's name, so only the temporary folder is left to
    // remove.
    cleanUp({});
    return Unit{};
}

} // namespace vz
