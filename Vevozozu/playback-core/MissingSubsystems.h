#pragma once
// The hooks of the live neighbours whose subsystem this build does not have (the reading window's text
// inspection, Book reading, the flight recorder …): the first call of each says so in the log, once, and
// the hook does nothing. When the subsystem arrives, its hook calls it instead. Main thread only.

#include <QSet>
#include <QString>

namespace vz {

class MissingSubsystems {
public:
    // subsystem and hook are literals: "text inspection", "applyWordHighlight".
    void reached(const char* subsystem, const char* hook);
    bool wasReached(const QString& hook) const { return m_logged.contains(hook); }

private:
    QSet<QString> m_logged;
};

} // namespace vz
