/*
 * Applies status, resume and duration changes to the History entries in the app state and writes
 * them to the store. A change finds the entry through the queue item, builds an altered copy and
 * puts it back at its old index. When the status or duration changed, the session is then
 * recomputed from the entries in the state, so the entry has to be placed before its session is
 * refreshed. Measured playback seconds collect per queue item until completion reads them. An
 * entry that isn't found ends the change quietly. The duration repair calls the store directly
 * instead of posting, so that it can report a failure.
 */
#include "Vevozozu/queue-timeline/TimelineHistory.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/history/HistoryEntryStoring.h"
#include "Vevozozu/queue-timeline/TimelinePositions.h"
#include "Vevozozu/queue-timeline/detail/ItemLookup.h"

#include <algorithm>
#include <cmath>

namespace vz {

// The posted work holds its own reference to the store and nothing of this object, so it can still
// run after the TimelineHistory is gone. The write passed in has to capture by value for the same
// reason. Without a store the work does nothing.
template <class Write> void TimelineHistory::persist(Write write)
{
    // Playback never waits for the store, and a failed write leaves the History in memory as it is.
    d.state.executor().post([store = d.store, write = std::move(write)] {
        if (store)
            (void)write(*store);
    });
}

QUuid TimelineHistory::historyEntryID(const QUuid& queueItemID) const
{
    const qsizetype index = indexOfID(d.state.queue().queueItems(), queueItemID);
    // An id that is not queued comes back unchanged, so the callers then look for a History entry
    // with that very id.
    if (index < 0)
        return queueItemID;
    const QueueItem& item = d.state.queue().queueItems()[index];
    return item.historySourceID.value_or(item.id);
}

// The state receives the list twice, first without the entry and then with it, so between the two
// calls its History lacks the entry. With [A, B, C] and index 1, the old B is removed to leave [A,
// C] and the new B goes back between them. The clamp keeps an index beyond the shortened list
// valid.
void TimelineHistory::placeHistoryEntry(const HistoryEntry& entry, qsizetype index)
{
    auto& history = d.state.history();
    auto entries = history.historyEntries();
    entries.removeIf([&](const HistoryEntry& e) { return e.id == entry.id; });
    history.setHistoryEntries(entries);
    entries.insert(std::clamp<qsizetype>(index, 0, entries.size()), entry);
    history.setHistoryEntries(std::move(entries));
}

void TimelineHistory::placeHistorySession(const HistoryReadSession& session, qsizetype index)
{
    auto& history = d.state.history();
    auto sessions = history.historySessions();
    sessions.removeIf([&](const HistoryReadSession& s) { return s.id == session.id; });
    history.setHistorySessions(sessions);
    sessions.insert(std::clamp<qsizetype>(index, 0, sessions.size()), session);
    history.setHistorySessions(std::move(sessions));
}

std::optional<HistoryReadSession> TimelineHistory::historySession(const QUuid& id) const
{
    const auto& sessions = d.state.history().historySessions();
    const qsizetype index = indexOfID(sessions, id);
    return index < 0 ? std::nullopt : std::optional(sessions[index]);
}

void TimelineHistory::markHistoryEntryCompleted(const QUuid& queueItemID)
{
    const QUuid entryID = historyEntryID(queueItemID);
    const auto& entries = d.state.history().historyEntries();
    const qsizetype index = indexOfID(entries, entryID);
    if (index < 0)
        return;
    std::optional<double> actual = measuredPlaybackDuration(queueItemID);
    const auto& byID = d.state.queue().queueItemsByID();
    // Measured playback wins. Without it the item's own duration is used, but only when each chunk
    // knows its actual length; an empty chunk list would pass all_of, hence the separate check. If
    // neither source applies, the entry is completed with no actual duration.
    if (const auto item = byID.constFind(queueItemID);
        !actual && item != byID.cend() && !item->playbackChunks.isEmpty() &&
        std::ranges::all_of(item->playbackChunks,
                            [](const auto& chunk) { return chunk.actualDurationSeconds.has_value(); }))
        actual = item->resolvedDurationSeconds();
    const QDateTime now = d.state.executor().wallClock();
    // The marked copy is built first, because index and entries describe the list that
    // placeHistoryEntry is about to replace.
    const HistoryEntry entry = entries[index].markingCompleted(now, HistoryEntryLabel::played, actual);
    placeHistoryEntry(entry, index);
    if (entry.sessionID)
        refreshHistoryReadSession(*entry.sessionID, std::nullopt, std::nullopt);
    persist([entryID, now, actual](HistoryEntryStoring& store) {
        return store.markCompleted(entryID, now, HistoryEntryLabel::played, actual);
    });
}

void TimelineHistory::markHistoryEntryInterrupted(const QUuid& queueItemID,
                                                  std::optional<double> approximateElapsedSeconds,
                                                  std::optional<qint64> resumeChunkIndex)
{
    const QUuid entryID = historyEntryID(queueItemID);
    const auto& entries = d.state.history().historyEntries();
    const qsizetype index = indexOfID(entries, entryID);
    if (index < 0)
        return;
    const HistoryEntry entry = entries[index].markingInterrupted(HistoryEntryLabel::interrupted,
                                                                 resumeChunkIndex, approximateElapsedSeconds);
    placeHistoryEntry(entry, index);
    // The session is set to interrupted outright instead of having its status derived from its
    // entries.
    if (entry.sessionID)
        refreshHistoryReadSession(*entry.sessionID, HistoryReadSessionStatus::interrupted, std::nullopt);
    persist([entryID, resumeChunkIndex, approximateElapsedSeconds](HistoryEntryStoring& store) {
        return store.markInterrupted(entryID, HistoryEntryLabel::interrupted, resumeChunkIndex,
                                     approximateElapsedSeconds);
    });
}

void TimelineHistory::interruptHistoryEntry(const std::optional<QUuid>& itemID)
{
    if (!itemID)
        return;
    // Read before the entry is marked, since the position may itself come from that entry.
    const ResumePosition position = d.positions.resumePosition(*itemID);
    markHistoryEntryInterrupted(*itemID, position.elapsedSeconds, position.chunkIndex);
}

void TimelineHistory::refreshHistoryReadSession(const QUuid& id,
                                                std::optional<HistoryReadSessionStatus> status,
                                                const std::optional<QDateTime>& startedAt)
{
    const auto existing = historySession(id);
    if (!existing)
        return;
    qint64 estimated = 0;
    // Starts at zero and stays empty once an entry lacks an actual duration, so no partial sum is
    // passed off as the total: entries of 10 seconds, none and 5 seconds give no actual duration,
    // while their estimates are still added up.
    std::optional<double> actual = 0.0;
    bool any = false;
    for (const HistoryEntry& entry : d.state.history().historyEntries()) {
        if (entry.sessionID != id)
            continue;
        any = true;
        estimated += entry.estimatedDurationSeconds;
        if (actual && entry.actualDurationSeconds)
            *actual += *entry.actualDurationSeconds;
        else
            actual.reset();
    }
    // A session without entries keeps its old totals and status.
    if (!any)
        return;
    HistoryReadSession session = *existing;
    session.estimatedDurationSeconds = estimated;
    session.actualDurationSeconds = actual;
    session.status = status.value_or(derivedSessionStatus(id, d.state.history().historyEntries()));
    if (session.status == HistoryReadSessionStatus::completed)
        session.completedAtDate = d.state.executor().wallClock();
    if (startedAt)
        session.startedAt = *startedAt;
    // A refreshed session moves to the front of the list, whereas a changed entry keeps its place.
    placeHistorySession(session, 0);
    // updateSession is given no start time, so a refresh that sets one writes the whole session
    // instead.
    persist([session, upserts = startedAt.has_value()](HistoryEntryStoring& store) {
        if (upserts)
            return store.upsertSession(session);
        return store.updateSession(session.id, session.status, session.completedAtDate,
                                   session.estimatedDurationSeconds, session.actualDurationSeconds);
    });
}

// The first call for an item adds to the zero that operator[] inserts, so 2.5 and then 4 leave
// 6.5.
void TimelineHistory::addMeasuredPlaybackDuration(double seconds, const QUuid& itemID)
{
    if (seconds > 0) // not NaN either
        m_measuredDurations[itemID] += seconds;
}

// Overwrites what was added so far; later additions continue from this value.
void TimelineHistory::setMeasuredPlaybackDuration(double seconds, const QUuid& itemID)
{
    m_measuredDurations.insert(itemID, seconds);
}

// Empty means that nothing was measured, which lets completion fall back to the chunk durations. A
// stored zero counts as measured.
std::optional<double> TimelineHistory::measuredPlaybackDuration(const QUuid& itemID) const
{
    const auto it = m_measuredDurations.constFind(itemID);
    return it == m_measuredDurations.cend() ? std::nullopt : std::optional(*it);
}

void TimelineHistory::forgetMeasuredPlaybackDurations(const QSet<QUuid>& itemIDs)
{
    for (const QUuid& id : itemIDs)
        m_measuredDurations.remove(id);
}

void TimelineHistory::markHistoryEntryInProgress(const QUuid& queueItemID)
{
    const QUuid entryID = historyEntryID(queueItemID);
    const auto& entries = d.state.history().historyEntries();
    const qsizetype index = indexOfID(entries, entryID);
    if (index < 0)
        return;
    const QDateTime now = d.state.executor().wallClock();
    const HistoryEntry entry = entries[index].markingStarted(now, HistoryEntryLabel::inProgress);
    placeHistoryEntry(entry, index);
    // Handing over the time also sets the session's start and makes its store write an upsert.
    if (entry.sessionID)
        refreshHistoryReadSession(*entry.sessionID, std::nullopt, now);
    persist([entryID, now](HistoryEntryStoring& store) {
        return store.markStarted(entryID, now, HistoryEntryLabel::inProgress);
    });
}

void TimelineHistory::updateHistoryResumePosition(const QUuid& queueItemID,
                                                  std::optional<qint64> resumeChunkIndex,
                                                  std::optional<double> approximateElapsedSeconds)
{
    const QUuid entryID = historyEntryID(queueItemID);
    const auto& entries = d.state.history().historyEntries();
    const qsizetype index = indexOfID(entries, entryID);
    if (index < 0)
        return;
    // The session is left alone, as its totals do not use the resume point.
    placeHistoryEntry(entries[index].settingResumePosition(resumeChunkIndex, approximateElapsedSeconds),
                      index);
    persist([entryID, resumeChunkIndex, approximateElapsedSeconds](HistoryEntryStoring& store) {
        return store.updateResumePosition(entryID, resumeChunkIndex, approximateElapsedSeconds);
    });
}

void TimelineHistory::recordHistoryResumePosition(const QUuid& itemID, qint64 chunkIndex)
{
    const auto& byID = d.state.queue().queueItemsByID();
    const auto it = byID.constFind(itemID);
    if (it == byID.cend() || it->playbackChunks.isEmpty())
        return;
    // With 4 chunks, index 9 becomes 3, and the elapsed time is what lies before chunk 3, so
    // playback within that chunk is not counted. The empty list is ruled out above because the
    // upper bound would be -1.
    const qint64 k = std::clamp<qint64>(chunkIndex, 0, it->playbackChunks.size() - 1);
    updateHistoryResumePosition(itemID, k, d.positions.elapsedSecondsBeforeChunk(itemID, k));
}

void TimelineHistory::markHistoryEntriesSkipped(const QUuid& beforeItemID)
{
    const auto& items = d.state.queue().queueItems();
    const qsizetype target = indexOfID(items, beforeItemID);
    if (target < 0)
        return;
    QSet<QUuid> entryIDs;
    for (qsizetype i = 0; i < target; ++i)
        entryIDs.insert(items[i].historySourceID.value_or(items[i].id));
    if (entryIDs.isEmpty())
        return;
    auto entries = d.state.history().historyEntries();
    // A set, so that a session with several skipped entries is refreshed once.
    QSet<QUuid> sessions;
    QList<QUuid> skipped;
    for (HistoryEntry& entry : entries) {
        // Entries that were already started, finished or skipped keep their status. In a queue A,
        // B, C with C as the target and A played, just B is marked.
        if (!entryIDs.contains(entry.id) || entry.status != HistoryEntryStatus::notStarted)
            continue;
        entry = entry.markingSkipped(HistoryEntryLabel::skipped);
        if (entry.sessionID)
            sessions.insert(*entry.sessionID);
        skipped.append(entry.id);
    }
    if (skipped.isEmpty())
        return;
    // One assignment covers the whole batch, and it comes before the refreshes because they read
    // the entries from the state.
    d.state.history().setHistoryEntries(std::move(entries));
    for (const QUuid& id : skipped)
        persist(
            [id](HistoryEntryStoring& store) { return store.markSkipped(id, HistoryEntryLabel::skipped); });
    for (const QUuid& session : sessions)
        refreshHistoryReadSession(session, std::nullopt, std::nullopt);
}

Task<void> TimelineHistory::repairHistoryDurations(QHash<QUuid, double> durations)
{
    for (auto it = durations.cbegin(); it != durations.cend(); ++it) {
        const double seconds = it.value();
        if (!std::isfinite(seconds) || seconds < 0)
            continue;
        // Looked up afresh in each round, because placing an entry replaces the list.
        const auto& entries = d.state.history().historyEntries();
        const qsizetype index = indexOfID(entries, it.key());
        // An empty optional is unequal to 0.0, so an entry with no duration at all is passed over
        // too; just a stored zero is repaired.
        if (index < 0 || entries[index].actualDurationSeconds != 0.0)
            continue;
        const HistoryEntry entry = entries[index].settingActualDuration(seconds);
        placeHistoryEntry(entry, index);
        if (entry.sessionID)
            refreshHistoryReadSession(*entry.sessionID, std::nullopt, std::nullopt);
        // The duration is already changed in memory here and stays so if the save fails.
        if (const auto saved = d.store->updateActualDuration(entry.id, seconds); !saved)
            d.state.status().setInteractionStatus(
                QStringLiteral(
                    "Original replay found the History duration, but could not save the repair: ") +
                saved.error().message);
    }
    co_return;
}

} // namespace vz
