#pragma once
// Tells the application that the machine woke from sleep.
//
// The system source listens to logind's PrepareForSleep(false) on the system bus; where there is no
// system bus or no logind it falls back to watching the gap between the boot-time clock (which counts
// suspended time) and the monotonic clock (which does not): a jump of that gap means the machine slept.

#include <QObject>

#include <memory>
#include <optional>

namespace vz {

class SystemWakeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SystemWakeSource() override = default;

    // The system's source: logind when reachable, plus the clock-jump fallback otherwise.
    static std::unique_ptr<SystemWakeSource> createSystemSource(QObject* parent = nullptr);

    // Emits didWake(); the system source calls it, tests call it by hand.
    void notifyDidWake() { emit didWake(); }

signals:
    // On the thread the source lives on (the main thread in the application).
    void didWake();
};

// The clock-jump rule, apart from any timer so it can be tested with given readings.
class ClockJumpWakeDetector {
public:
    static constexpr double defaultThresholdSeconds = 5.0;
    explicit ClockJumpWakeDetector(double thresholdSeconds = defaultThresholdSeconds)
        : m_threshold(thresholdSeconds)
    {
    }
    // One reading of both clocks in seconds; true when suspended time grew by more than the threshold
    // since the previous reading.
    bool observe(double bootTimeSeconds, double monotonicSeconds);

private:
    double m_threshold;
    std::optional<double> m_lastGap;
};

namespace SystemClocks {
double bootTimeSeconds();
double monotonicSeconds();
} // namespace SystemClocks

} // namespace vz
