#pragma once
// Commands handed to the running instance of an application over the session bus: the instance exports
// one object under its bus name whose Run(command) takes the name of a command, and a process started
// with a command calls it and ends. Only the instance's own user may give commands (the sender's user is
// checked), and only the commands the instance knows are run.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>

namespace vz {

namespace applicationCommands {
inline constexpr char objectPath[] = "/com/vevozozu/app/Commands";
inline constexpr char interfaceName[] = "com.vevozozu.app.Commands";
} // namespace applicationCommands

class ApplicationCommandReceiver final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.vevozozu.app.Commands")
public:
    // `knows` answers whether a command is one of the instance's; `run` runs a known one on the loop's next
    // turn, after the caller has had its answer, so a command whose work holds the loop a while is not
    // reported as refused.
    ApplicationCommandReceiver(QDBusConnection bus, std::function<bool(const QString&)> knows,
                               std::function<void(const QString&)> run, QObject* parent = nullptr);
    ~ApplicationCommandReceiver() override;
    bool isListening() const { return m_listening; }

public slots:
    // True when the command was taken; an unknown command, or one from another user, is refused.
    Q_SCRIPTABLE bool Run(const QString& command);

private:
    QDBusConnection m_bus;
    std::function<bool(const QString&)> m_knows;
    std::function<void(const QString&)> m_run;
    bool m_listening = false;
};

enum class CommandHandOff {
    delivered,  // the running instance took the command
    refused,    // it runs but did not take it
    noInstance, // none runs (or no session bus): the caller may start one
};

// Asks the instance that owns `applicationIdentifier` on the session bus to run the command. Made before
// any application object exists, on a connection of its own that is closed again.
CommandHandOff handCommandToRunningInstance(const QString& applicationIdentifier, const QString& command,
                                            int timeoutMilliseconds = 5000);

} // namespace vz
