#pragma once
// Test support: the accessibility bus of a private desktop (at-spi-bus-launcher on the test's session bus
// and X display), gone with the object. Made, it has either taken the bus's name or given up.

#include "platform/desktop-testing/PrivateSessionBus.h"

#include <QProcess>
#include <QString>

namespace vz::testing {

class AccessibilityBus {
public:
    static const QString launcher;
    // Why a test that needs it cannot run; empty where the launcher is installed.
    static QString skipReason();

    AccessibilityBus(const PrivateSessionBus& bus, const QString& display);
    ~AccessibilityBus();

    bool isRunning() const { return m_failure.isEmpty(); }
    const QString& failure() const { return m_failure; }

private:
    QProcess m_process;
    QString m_failure;
};

} // namespace vz::testing
