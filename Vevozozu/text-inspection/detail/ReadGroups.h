#pragma once
// Reads handled by source: History entries cut into runs of one source, the order of a read session's
// entries, and the titles, combined texts and duration labels that the History, the player's queue and
// text inspection show for a group. Pure.

#include "Vevozozu/app-state/records/QueueTransport.h"
#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "Vevozozu/history/HistoryEntry.h"

namespace vz {

// The key of an entry: its source context's grouping key, or "item|" and its identifier without one.
QString historyGroupingKey(const HistoryEntry& entry);
// Maximal runs of consecutive entries with equal keys, in the given order; each run is never empty and
// is identified by its first entry.
QList<QList<HistoryEntry>> historyEntryGroups(const QList<HistoryEntry>& entries);
// "History Read" without entries; else the first entry's source label (its title without a source),
// preferring the full text when that label is only its unellipsised beginning.
QString historyEntryGroupTitle(const QList<HistoryEntry>& entries);
// The entries' original texts from the last entry to the first, a blank line between them.
std::optional<QString> historyEntryGroupOriginalSourceText(const QList<HistoryEntry>& entries);
// The run in the form that a waiting History replay request carries.
HistoryEntryGroup conflictHistoryEntryGroup(const QList<HistoryEntry>& entries);

// The items' original texts in item order, a blank line between them. The texts are read back; one that
// cannot be shows its first characters, here and in every text that places items or chunks in it.
std::optional<QString> queueItemGroupOriginalSourceText(const QueueItemGroup& group);
// Every item's full text in order, a blank line between them.
QString combinedFullText(const QList<QueueItem>& items);
// "N sec" up to 59 (at least 1), "1 min" up to 119, then whole minutes.
QString groupDurationLabel(qint64 seconds);
// By session order (absent last), then by start time.
bool historySessionEntryPrecedes(const HistoryEntry& a, const HistoryEntry& b);
// Stable, by historySessionEntryPrecedes.
void sortHistoryEntriesBySessionOrder(QList<HistoryEntry>& entries);
// A History group's text: its entries' full texts from the last entry to the first, a blank line
// between them (a group lists its entries newest first).
QString joinedHistoryGroupText(const QList<HistoryEntry>& entries);

} // namespace vz
