#pragma once
// Global shortcuts of the two actions: at most one hot key and one handler per kind, registered through
// the desktop's hot-key registrar. Both programs hold one manager for their whole life, on the main thread.

#include "VevozozuShortcutSupport/AppShortcutKind.h"
#include "VevozozuShortcutSupport/KeyboardShortcut.h"
#include "platform/hotkeys/GlobalHotKeyRegistrar.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <map>

namespace vz {

// Errors of the domain "Vevozozu.GlobalShortcut": a code and the user-facing text.
struct GlobalShortcutError {
    static constexpr int invalidShortcutCode = -1;
    static constexpr int unavailableCode = -2;

    QString domain;
    int code = 0;
    QString localizedDescription;
    bool operator==(const GlobalShortcutError&) const = default;
};

class GlobalShortcutManaging {
public:
    virtual ~GlobalShortcutManaging() = default;
    // Replaces what the kind had; on success the handler runs on each press until the kind is
    // unregistered or registered again. A refused registration leaves the kind with nothing.
    virtual Status<GlobalShortcutError> registerShortcut(AppShortcutKind kind,
                                                         const KeyboardShortcut& shortcut,
                                                         std::function<void()> handler) = 0;
    virtual void unregister(AppShortcutKind kind) = 0;
    virtual void unregisterAll() = 0;
};

class GlobalShortcutManager final : public QObject, public GlobalShortcutManaging {
    Q_OBJECT
public:
    // 'OVXL': the hot keys this manager registered carry it; presses with another are not ours.
    static constexpr quint32 signature = 0x4F56584C;

    explicit GlobalShortcutManager(GlobalHotKeyRegistrar& registrar, QObject* parent = nullptr);
    ~GlobalShortcutManager() override;

    Status<GlobalShortcutError> registerShortcut(AppShortcutKind kind, const KeyboardShortcut& shortcut,
                                                 std::function<void()> handler) override;
    void unregister(AppShortcutKind kind) override;
    void unregisterAll() override;

    // Connects to the desktop's hot keys once; a failed attempt is tried again at the next registration.
    Status<GlobalShortcutError> installEventHandlerIfNeeded();
    // Runs the handler of the pressed hot key when it is one of ours.
    void handleHotKeyEvent(HotKeyIdentifier identifier);

    bool isRegistered(AppShortcutKind kind) const { return m_registered.contains(kind); }

signals:
    // The desktop refused a registration after it had been accepted (the portal answers later).
    void registrationRefused(vz::AppShortcutKind kind, const vz::GlobalShortcutError& error);

private:
    GlobalHotKeyRegistrar& m_registrar;
    bool m_installed = false;
    std::map<AppShortcutKind, HotKeyIdentifier> m_registered;
    QHash<quint32, std::function<void()>> m_handlers;
};

} // namespace vz

Q_DECLARE_METATYPE(vz::AppShortcutKind)
Q_DECLARE_METATYPE(vz::GlobalShortcutError)
