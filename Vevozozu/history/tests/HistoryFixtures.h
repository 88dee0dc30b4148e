/*
 * Each builder fills a record with fixed contents, so a test can alter one field and compare the
 * rest. The identifiers are the exception: entry() draws a new session ID on each call, so two
 * calls differ even with the same id, and a test that needs equal records must copy one.
 */
#pragma once
// Small History and cache values for the tests.

#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryReadSession.h"
#include "Vevozozu/runtime-lifecycle/TindrelNativeAssets.h"
#include "platform/core/Identifiers.h"

#include <QDateTime>
#include <QUuid>

namespace vz::test {

inline const QString& kokoroBackendID()
{
    return TindrelNativeAssets::engineID;
}

inline QUuid parseUuidOrDie(const char* text)
{
    // The text must parse: a null result stops the run where Qt's assertions are compiled in.
    const QUuid id = parseUuid(QString::fromLatin1(text));
    Q_ASSERT(!id.isNull());
    return id;
}

inline QDateTime fixedTime(qint64 offsetSeconds = 0)
{
    // Whole seconds in UTC keep results independent of the machine's time zone; fixedTime(60) is
    // one minute after fixedTime().
    return QDateTime::fromSecsSinceEpoch(1'700'000'000 + offsetSeconds, Qt::UTC);
}

inline PlaylistSynthesisSnapshot snapshotFor(const QString& text,
                                             const QString& backendID = kokoroBackendID(),
                                             const QString& voiceID = QStringLiteral("af_heart"))
{
    return makeSynthesisSnapshot(
        makeSynthesisSettingsPayload(backendID, voiceID, TindrelSpeechSettings(1.25), {}), text);
}

inline HistoryEntry entry(const QUuid& id = QUuid::createUuid())
{
    HistoryEntry e;
    e.id = id;
    e.title = QStringLiteral("A read");
    e.backendID = kokoroBackendID();
    e.voiceID = QStringLiteral("af_heart");
    e.voiceName = QStringLiteral("Heart");
    e.backendName = QStringLiteral("Kokoro");
    e.source = ContentSource::selectedText;
    e.fullText = QStringLiteral("The text that was read.");
    // Lacks the final full stop of fullText, so a mix-up of the two shows.
    e.originalSourceText = QStringLiteral("The text that was read");
    e.sourceContext = ReadSourceContext{QStringLiteral("org.example.Reader"), QStringLiteral("Reader"),
                                        QStringLiteral("Chapter 1")};
    e.startedAt = fixedTime();
    e.completedAt = HistoryEntryLabel::inProgress;
    e.status = HistoryEntryStatus::inProgress;
    e.estimatedDurationSeconds = 12;
    // The resume position and duration are filled in so that a test can see them being cleared.
    e.resumeChunkIndex = 3;
    e.approximateElapsedSeconds = 4.5;
    e.actualDurationSeconds = 11.5;
    e.synthesisSnapshot = snapshotFor(e.fullText);
    e.sessionID = QUuid::createUuid();
    e.sessionOrder = 2;
    return e;
}

inline HistoryReadSession session(const QUuid& id = QUuid::createUuid())
{
    // Filled by position, so the order must follow the fields of HistoryReadSession.
    return {id,
            QStringLiteral("A session"),
            fixedTime(),
            fixedTime(60),
            HistoryReadSessionStatus::completed,
            40,
            38.5,
            true};
}

} // namespace vz::test
