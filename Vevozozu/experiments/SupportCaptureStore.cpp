/*
 * Keeps the latest captured reads in a small list and turns them into one JSON package on request.
 * A read enters through recordRead, and later reports find it by its id to add synthesis texts or
 * an outcome; a report whose id is no longer in the list is dropped without an error. Turning
 * capture off, whether by the switch or by a read that arrives with capture off, also empties the
 * list. Export copies the list under the lock and then builds and encodes the package from that
 * copy, so a slow encoding does not hold up new reports.
 */
#include "Vevozozu/experiments/SupportCaptureStore.h"

#include "Vevozozu/diagnostics/FlightRecorderJson.h"
#include "shared-identity/ProductIdentity.h"

#include <QCryptographicHash>
#include <algorithm>

namespace vz {

using namespace FlightRecorderJson;

namespace {

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The keys are paths into the exported JSON, where "[]" stands for each element of an array:
// "reads[].chunks[].index" is the index of one chunk of one read. The keys are plain strings with
// no tie to the encoder, so a field renamed, added or removed in readJson or encodePackage needs
// the same change here.
QMap<QString, QString> fieldGuide()
{
    const QString name(ProductIdentity::displayName);
    return {
        {"format", "Package family identifier."},
        {"version", "Schema version for this package; use this field before assuming a field exists."},
        {"packageDescription", "Plain-language package purpose and local-only sharing statement."},
        {"exportedAt", "UTC time when this JSON package was saved."},
        {"retentionLimit", "Maximum number of recent Zero Zov reads retained in a package."},
        {"textEncoding", "How every *TextBase64 value is encoded."},
        {"checksumDescription", "How final chunk integrity checks are calculated."},
        {"reads", "At most the three most recent captured Zero Zov reads, oldest first."},
        {"reads[].id", "Stable ID that links source, prepared text, final chunks, configuration, and outcome "
                       "for one read."},
        {"reads[].capturedAt", "UTC time when " + name + " accepted this read."},
        {"reads[].backendID", "Machine-readable engine identifier selected for this read."},
        {"reads[].voiceID", "Machine-readable voice identifier selected for this read."},
        {"reads[].sourceTextBase64",
         "Original text received by " + name + " before Reader Helper and speech normalization."},
        {"reads[].preparedTextBase64",
         "Text after Reader Helper and speech normalization, before final pronunciation overrides."},
        {"reads[].chunks", "Final text sent to the engine, one record for each synthesis request after "
                           "pronunciation overrides."},
        {"reads[].chunks[].index", "Zero-based synthesis-request order within the read."},
        {"reads[].chunks[].textBase64",
         "Final engine text for this synthesis request, Base64-encoded UTF-8."},
        {"reads[].chunks[].textSHA256", "SHA-256 checksum for the decoded final engine text."},
        {"reads[].synthesisSnapshot",
         "Effective engine, voice, chunker version, text signature, and engine settings used for this read."},
        {"reads[].synthesisSnapshot.settingsPayload",
         "Engine-specific effective settings and pronunciation overrides."},
        {"reads[].textProcessing",
         "Text-processing state that can explain differences between source and prepared text."},
        {"reads[].textProcessing.speechNormalizationEnabled",
         "Whether Speech Normalization was enabled for this read."},
        {"reads[].textProcessing.readerHelperResult",
         "Reader Helper result: applied, unchanged, skipped, failed, in_progress, or not_recorded."},
        {"reads[].textProcessing.readerHelperProfileID",
         "Legacy Reader Helper profile identifier; empty for current captures."},
        {"reads[].outcome", "pending, completed, stopped, interrupted, or failed."},
        {"reads[].failureDiagnostic", "Full playback diagnostic for failed reads only; engine and speech "
                                      "service failures can include engine-specific error details."},
    };
}

// Builds the JSON of one read. The two optional values, the helper profile and the failure
// diagnostic, are left out when unset and not written as null, so a reader of the package has to
// test for the key.
Object readJson(const SupportCaptureStore::CapturedRead& read)
{
    Object json = Object::object();
    json["id"] = uuid(read.id);
    json["capturedAt"] = date(read.capturedAt, DateCoding::iso8601);
    json["sourceTextBase64"] = text(read.sourceTextBase64);
    json["preparedTextBase64"] = text(read.preparedTextBase64);
    json["backendID"] = text(read.backendID);
    json["voiceID"] = text(read.voiceID);
    json["synthesisSnapshot"] = Object(read.synthesisSnapshot.toJson());
    Object processing = Object::object();
    processing["speechNormalizationEnabled"] = read.textProcessing.speechNormalizationEnabled;
    processing["readerHelperResult"] = text(read.textProcessing.readerHelperResult);
    if (read.textProcessing.readerHelperProfileID)
        processing["readerHelperProfileID"] = text(*read.textProcessing.readerHelperProfileID);
    json["textProcessing"] = std::move(processing);
    Object chunks = Object::array();
    // The chunks are written in list order, which recordFinalChunk keeps ascending by index.
    for (const auto& chunk : read.chunks) {
        Object c = Object::object();
        c["index"] = chunk.index;
        c["textBase64"] = text(chunk.textBase64);
        c["textSHA256"] = text(chunk.textSHA256);
        chunks.push_back(std::move(c));
    }
    json["chunks"] = std::move(chunks);
    json["outcome"] = text(SupportCaptureStore::outcomeText(read.outcome));
    if (read.failureDiagnostic)
        json["failureDiagnostic"] = text(*read.failureDiagnostic);
    return json;
}

} // namespace

// An empty function selects the system clock in UTC; a given one replaces it for both the capture
// and the export times. recordRead calls it with the lock held, so it must not call back into the
// store: the mutex is not recursive.
SupportCaptureStore::SupportCaptureStore(std::function<QDateTime()> now)
    : m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
{
}

QString SupportCaptureStore::outcomeText(Outcome outcome)
{
    // The enum's integer value is the index into this table, so the names must stay in the order
    // of the enum's declaration, and a new outcome needs a name here or the lookup runs past the
    // end.
    static const char* const names[] = {"pending", "completed", "stopped", "interrupted", "failed"};
    return QString::fromLatin1(names[int(outcome)]);
}

void SupportCaptureStore::setEnabled(bool enabled)
{
    std::lock_guard guard(m_lock);
    m_isEnabled = enabled;
    // Turning capture off drops what was kept; turning it on, or on again, leaves the list as it
    // is.
    if (!enabled)
        m_reads.clear();
}

bool SupportCaptureStore::isEnabled() const
{
    std::lock_guard guard(m_lock);
    return m_isEnabled;
}

QList<SupportCaptureStore::CapturedRead> SupportCaptureStore::reads() const
{
    std::lock_guard guard(m_lock);
    // The caller gets its own snapshot. QList shares the data until one side changes it, so the
    // copy is cheap, and later reports to the store do not alter it.
    return m_reads;
}

std::optional<QUuid> SupportCaptureStore::recordRead(const QUuid& id, const QString& sourceText,
                                                     const QString& preparedText, const QString& backendID,
                                                     const QString& voiceID,
                                                     const PlaylistSynthesisSnapshot& synthesisSnapshot,
                                                     bool speechNormalizationEnabled,
                                                     const QString& readerHelperResult, bool captureEnabled)
{
    std::lock_guard guard(m_lock);
    // The setting that comes with the read replaces the store's own, so a read admitted with
    // capture off switches the store off and empties it even if setEnabled was not called.
    if (captureEnabled != m_isEnabled) {
        m_isEnabled = captureEnabled;
        if (!captureEnabled)
            m_reads.clear();
    }
    if (!captureEnabled)
        return std::nullopt;
    // A read recorded again under the same id starts afresh, with no chunks and a pending outcome,
    // and moves to the newest place. With A, B, C kept, recording A again gives B, C, A.
    m_reads.removeIf([&](const CapturedRead& read) { return read.id == id; });
    CapturedRead read;
    read.id = id;
    read.capturedAt = m_now();
    read.sourceTextBase64 = base64(sourceText.toUtf8());
    read.preparedTextBase64 = base64(preparedText.toUtf8());
    read.backendID = backendID;
    read.voiceID = voiceID;
    read.synthesisSnapshot = synthesisSnapshot;
    read.textProcessing = {speechNormalizationEnabled, readerHelperResult, std::nullopt};
    m_reads.append(std::move(read));
    // The new read sits at the end, so the oldest goes first: with B, C, A kept, adding D makes
    // four, B is removed, and C, A, D stay.
    while (m_reads.size() > maximumReadCount)
        m_reads.removeFirst();
    return id;
}

void SupportCaptureStore::recordFinalChunk(std::optional<QUuid> readID, qint64 index, const QString& text)
{
    std::lock_guard guard(m_lock);
    if (!m_isEnabled || !readID)
        return;
    // A late chunk can belong to a read that has been pushed out or cleared; the search then ends
    // without a match and the text is dropped.
    const auto read =
        std::find_if(m_reads.begin(), m_reads.end(), [&](const CapturedRead& r) { return r.id == *readID; });
    if (read == m_reads.end())
        return;
    // The Base64 text and the checksum are made from this one byte array, so decoding the text and
    // hashing the result gives the stored checksum again.
    const QByteArray bytes = text.toUtf8();
    // The last report for an index wins. Removing the earlier one first keeps the indexes unique
    // within a read.
    read->chunks.removeIf([&](const CapturedRead::Chunk& c) { return c.index == index; });
    read->chunks.append(
        {index, base64(bytes),
         QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())});
    // Chunks may be reported out of order: with 0 and 2 present, a report for 1 is appended last
    // and sorted into 0, 1, 2.
    std::stable_sort(
        read->chunks.begin(), read->chunks.end(),
        [](const CapturedRead::Chunk& a, const CapturedRead::Chunk& b) { return a.index < b.index; });
}

void SupportCaptureStore::recordOutcome(const QUuid& readID, Outcome outcome,
                                        std::optional<QString> failureDiagnostic)
{
    std::lock_guard guard(m_lock);
    if (!m_isEnabled)
        return;
    const auto read =
        std::find_if(m_reads.begin(), m_reads.end(), [&](const CapturedRead& r) { return r.id == readID; });
    if (read == m_reads.end())
        return;
    read->outcome = outcome;
    // A diagnostic handed in with an outcome other than failed is discarded, and such an outcome
    // also wipes the diagnostic of an earlier failure.
    read->failureDiagnostic = outcome == Outcome::failed ? std::move(failureDiagnostic) : std::nullopt;
}

// Empties the list but leaves the switch alone, so with capture on the next read is recorded as
// before.
void SupportCaptureStore::clear()
{
    std::lock_guard guard(m_lock);
    m_reads.clear();
}

SupportCaptureStore::Package SupportCaptureStore::makePackage(QList<CapturedRead> reads) const
{
    Package p;
    p.format = QString(ProductIdentity::identifierToken) + QStringLiteral("-support-capture");
    p.version = 4;
    p.packageDescription =
        QStringLiteral("Local-only ") + QString(ProductIdentity::displayName) +
        QStringLiteral(" troubleshooting data. Nothing is sent automatically; the person who "
                       "saves this file chooses whether to share it.");
    // The time of the export, not of the reads, which carry their own capture times.
    p.exportedAt = m_now();
    p.retentionLimit = maximumReadCount;
    p.textEncoding = QStringLiteral(
        "All *TextBase64 fields contain Base64-encoded UTF-8 text. Decode them before inspecting text.");
    p.checksumDescription =
        QStringLiteral("Each chunk textSHA256 is a lowercase hexadecimal SHA-256 checksum of that "
                       "chunk's decoded UTF-8 final text.");
    p.fieldGuide = fieldGuide();
    p.reads = std::move(reads);
    return p;
}

// Turns a package into bytes without touching the store's state, which is why it is static and
// needs no lock.
QByteArray SupportCaptureStore::encodePackage(const Package& p)
{
    Object json = Object::object();
    json["format"] = text(p.format);
    json["version"] = p.version;
    json["packageDescription"] = text(p.packageDescription);
    json["exportedAt"] = date(p.exportedAt, DateCoding::iso8601);
    json["retentionLimit"] = p.retentionLimit;
    json["textEncoding"] = text(p.textEncoding);
    json["checksumDescription"] = text(p.checksumDescription);
    Object guide = Object::object();
    for (auto it = p.fieldGuide.begin(); it != p.fieldGuide.end(); ++it)
        guide[it.key().toStdString()] = text(it.value());
    json["fieldGuide"] = std::move(guide);
    Object reads = Object::array();
    for (const auto& read : p.reads)
        reads.push_back(readJson(read));
    json["reads"] = std::move(reads);
    return sortedIndented(json);
}

Result<std::optional<QByteArray>, QString> SupportCaptureStore::exportPackage() const
{
    // reads() takes the lock itself, so this method must not hold it here; locking the same mutex
    // twice on one thread would not work.
    QList<CapturedRead> kept = reads();
    if (kept.isEmpty())
        return std::optional<QByteArray>();
    try {
        // Exceptions from building or encoding stop here and become the error text of the result,
        // so callers can tell a failure from the empty value returned when nothing is kept.
        return std::optional<QByteArray>(encodePackage(makePackage(std::move(kept))));
    } catch (const std::exception& error) {
        return fail(QString::fromUtf8(error.what()));
    }
}

// The store and the text are taken by value so that the coroutine's frame owns them; references
// could dangle if the body ran after the caller had returned.
Task<void> SupportCaptureStore::reportFinalChunk(std::shared_ptr<SupportCaptureStore> store,
                                                 std::optional<QUuid> readID, qint64 index, QString text)
{
    store->recordFinalChunk(readID, index, text);
    co_return;
}

} // namespace vz
