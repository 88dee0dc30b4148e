#pragma once
// The History of the running session: its reads and read sessions, the time the last History write took,
// the session new reads join, and the entries each text-inspection window shows.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryReadSession.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>

namespace vz {

// One read session with its entries, in the order of the History.
struct HistorySessionEntries {
    HistoryReadSession session;
    QList<HistoryEntry> entries;
    bool operator==(const HistorySessionEntries&) const = default;
};

class History : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(QList<HistoryEntry>, historyEntries, setHistoryEntries)
    VZ_OBSERVABLE(QList<HistoryReadSession>, historySessions, setHistorySessions)
    VZ_OBSERVABLE(std::optional<double>, latestHistoryCommitLatencyMilliseconds,
                  setLatestHistoryCommitLatencyMilliseconds)

public:
    using QObject::QObject;

    // The sessions in their order, each with its entries in History order; a session without entries and
    // entries of no listed session are left out.
    QList<HistorySessionEntries> historyReadSessionGroups() const;

    // The session new reads join: a restored session's until the timeline is cleared.
    const std::optional<QUuid>& activeHistorySessionID() const { return m_activeHistorySessionID; }
    void setActiveHistorySession(const QUuid& sessionID) { m_activeHistorySessionID = sessionID; }
    void clearActiveHistorySession() { m_activeHistorySessionID.reset(); }

private:
    std::optional<QUuid> m_activeHistorySessionID;
};

} // namespace vz
