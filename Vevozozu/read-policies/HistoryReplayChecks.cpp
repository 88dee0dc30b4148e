/*
 * Compares the saved snapshots of a group of reads to decide whether one set of settings can
 * replay them all, and joins the group's texts. Each entry has to pass hasTrustworthySettings
 * before its snapshot and payload are dereferenced. The oldest entry is the reference that the
 * others are measured against.
 */
#include "Vevozozu/read-policies/HistoryReplayChecks.h"

#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"

#include <QStringList>

namespace vz {

bool hasTrustworthySettings(const HistoryEntry& entry)
{
    const auto& snapshot = entry.synthesisSnapshot;
    if (!snapshot || !snapshot->settingsPayload)
        return false;
    const auto& payload = *snapshot->settingsPayload;
    // The signature is computed again from the payload, so a payload that no longer fits its saved
    // signature fails even when both ids match.
    return payload.backendID == snapshot->backendID && payload.voiceID == snapshot->voiceID &&
           settingsSignature(payload) == snapshot->settingsSignature;
}

bool historyGroupSupportsOriginalReplay(const QList<HistoryEntry>& entries)
{
    if (entries.isEmpty())
        return false;
    const HistoryEntry& reference = entries.back(); // the oldest read
    // The catalogue is asked only about the reference, since the loop requires the same backend id
    // of every entry.
    if (!hasTrustworthySettings(reference) || !BackendDefinition::isCatalogued(reference.backendID))
        return false;
    const PlaylistSynthesisSnapshot& ref = *reference.synthesisSnapshot;
    const ReadNowPlaybackPolicy policy = defaultReadNowPlaybackPolicy();
    // The walk includes the reference, whose own ids and text still need the checks below.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const HistoryEntry& entry = *it;
        if (!hasTrustworthySettings(entry))
            return false;
        const PlaylistSynthesisSnapshot& snapshot = *entry.synthesisSnapshot;
        if (*snapshot.settingsPayload != *ref.settingsPayload)
            return false;
        if (snapshot.backendID != ref.backendID || snapshot.voiceID != ref.voiceID ||
            snapshot.settingsSignature != ref.settingsSignature ||
            snapshot.chunkerVersion != ref.chunkerVersion)
            return false;
        if (entry.backendID != snapshot.backendID || entry.voiceID != snapshot.voiceID)
            return false;
        const QString text = entry.fullText.trimmed();
        if (text.isEmpty() || policy.chunks(text, entry.backendID).isEmpty())
            return false;
    }
    return true;
}

QString historyGroupCombinedText(const QList<HistoryEntry>& entries)
{
    QStringList texts;
    texts.reserve(entries.size());
    // An empty text still takes its place: "a", "", "b" puts four line feeds between a and b.
    for (const HistoryEntry& entry : entries)
        texts.append(entry.fullText);
    return texts.join(QStringLiteral("\n\n"));
}

} // namespace vz
