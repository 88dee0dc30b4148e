#include "Vevozozu/app-state/groups/History.h"

namespace vz {

QList<HistorySessionEntries> History::historyReadSessionGroups() const
{
    QHash<QUuid, QList<HistoryEntry>> bySession;
    for (const auto& entry : historyEntries())
        if (entry.sessionID)
            bySession[*entry.sessionID].append(entry);
    QList<HistorySessionEntries> groups;
    for (const auto& session : historySessions()) {
        const auto it = bySession.constFind(session.id);
        if (it != bySession.constEnd() && !it->isEmpty())
            groups.append({session, *it});
    }
    return groups;
}

} // namespace vz
