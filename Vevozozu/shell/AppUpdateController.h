#pragma once
// Software updates for the rest of the application: the controller starts its engine once, mirrors three
// of the engine's values into observable properties (whether a check may start now, whether automatic
// checks are on, when the last check ran) for the main menu and the Updates settings, and starts a check
// on request. Without an engine (no feed address configured) every operation does nothing and the main
// menu leaves out "Check for Updates…".

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AppUpdateEngine {
public:
    // Automatic checks until the user turns them on: none by default.
    static constexpr bool automaticallyChecksByDefault = false;

    virtual ~AppUpdateEngine() = default;
    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;
    virtual void startUpdater() = 0;
    // A check the user asked for: its progress and result are shown.
    virtual void checkForUpdates() = 0;

    // Installed by the controller; the engine calls notifyChanged() from any thread after one of the three
    // values changed, and the action runs on the main thread.
    void setOnChange(std::function<void()> action) { m_onChange = std::move(action); }
    bool hasOnChange() const { return bool(m_onChange); }

protected:
    void notifyChanged();

private:
    std::function<void()> m_onChange;
};

class AppUpdateController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasEngine READ hasEngine CONSTANT)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)
    Q_PROPERTY(
        QDateTime lastUpdateCheckDate READ lastUpdateCheckDateOrInvalid NOTIFY lastUpdateCheckDateChanged)
public:
    explicit AppUpdateController(std::unique_ptr<AppUpdateEngine> engine, QObject* parent = nullptr);
    ~AppUpdateController() override;

    bool hasEngine() const { return bool(m_engine); }
    AppUpdateEngine* engine() const { return m_engine.get(); }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    bool automaticallyChecksForUpdates() const { return m_automaticallyChecksForUpdates; }
    std::optional<QDateTime> lastUpdateCheckDate() const { return m_lastUpdateCheckDate; }
    QDateTime lastUpdateCheckDateOrInvalid() const { return m_lastUpdateCheckDate.value_or(QDateTime()); }

    // Starts the engine once; a second call does nothing.
    void start();
    void refreshFromUpdater();
    Q_INVOKABLE void checkForUpdates();
    void setAutomaticallyChecksForUpdates(bool enabled);

signals:
    void canCheckForUpdatesChanged();
    void automaticallyChecksForUpdatesChanged();
    void lastUpdateCheckDateChanged();

private:
    std::unique_ptr<AppUpdateEngine> m_engine;
    bool m_hasStarted = false;
    bool m_canCheckForUpdates = false;
    bool m_automaticallyChecksForUpdates = false;
    std::optional<QDateTime> m_lastUpdateCheckDate;
    // Shared with the engine's change action, so a late change after the controller is gone does nothing.
    std::shared_ptr<AppUpdateController*> m_self;
};

} // namespace vz
