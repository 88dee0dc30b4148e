#pragma once
// The fade before a pause, owned here once: its bounds (the rule in PauseResumeFade.h), the stored value
// and the change. The speech service is given its length in nanoseconds; the state only mirrors it for
// its views. Main thread only.

#include <QObject>
#include <cstdint>
#include <memory>

namespace vz {

class PreferenceStore;

class PauseResumeFadeSettings final : public QObject {
    Q_OBJECT
public:
    // Starts from the stored length, bounded; 350 ms when none is stored.
    explicit PauseResumeFadeSettings(std::shared_ptr<PreferenceStore> store, QObject* parent = nullptr);

    double milliseconds() const { return m_milliseconds; }
    // What the speech service is given: never 0, which it would read as no fade.
    std::uint64_t nanoseconds() const;

    // Stores the bounded length the wish gives and returns it; the change signal follows when it differs.
    double setMilliseconds(double wish);

signals:
    void millisecondsChanged(double previous, double current);

private:
    std::shared_ptr<PreferenceStore> m_store;
    double m_milliseconds;
};

} // namespace vz
