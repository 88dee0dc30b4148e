#pragma once
// Test support: the session bus's accessibility bus service (org.a11y.Bus) as a launcher that hangs or
// lags: it owns the name and answers every call after a delay, or never. Served from a thread of its
// own, so that the test's thread may block in a call to it.

#include <QDBusConnection>
#include <QString>
#include <QThread>
#include <memory>

namespace vz::testing {

class SlowAccessibilityBusObject;

class SlowAccessibilityBus {
public:
    static constexpr int never = -1;
    // Answers after delayMilliseconds (never: not at all). GetAddress answers accessibilityBusAddress; the
    // status's IsEnabled reads true.
    SlowAccessibilityBus(const QString& sessionBusAddress, int delayMilliseconds,
                         QString accessibilityBusAddress = QStringLiteral("unix:path=/nonexistent"));
    ~SlowAccessibilityBus();

    bool isRunning() const { return m_running; }
    // The calls it was sent so far.
    int calls() const;

private:
    QThread m_thread;
    std::unique_ptr<SlowAccessibilityBusObject> m_object;
    QString m_connectionName;
    bool m_running = false;
};

} // namespace vz::testing
