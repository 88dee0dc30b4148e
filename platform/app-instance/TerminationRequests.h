#pragma once
// The desktop's request that the application quit: SIGTERM (logout, `kill`), SIGINT (Ctrl+C in the
// terminal that started it) and SIGHUP (that terminal closed) arrive as one signal on the main thread,
// so they take the same orderly way out as the menu's Quit. One object per process.

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace vz {

class TerminationRequests final : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;

signals:
    // Once per signal received.
    void requested();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace vz
