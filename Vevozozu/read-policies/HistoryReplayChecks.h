#pragma once
// Whether a History group can be replayed from its saved original audio at all (without looking at the
// cache), and the joined text of a group's reads.

#include "Vevozozu/history/HistoryEntry.h"

#include <QList>
#include <QString>

namespace vz {

// The snapshot and its payload agree with each other and with the payload's own signature.
bool hasTrustworthySettings(const HistoryEntry& entry);

// entries newest first, as a History group lists them. True when every read carries saved settings that
// agree with their own signature, with each other and with the engine catalogue, and every text still
// cuts into chunks.
bool historyGroupSupportsOriginalReplay(const QList<HistoryEntry>& entries);
// The full texts in the given order, two line feeds between neighbours.
QString historyGroupCombinedText(const QList<HistoryEntry>& entries);

} // namespace vz
