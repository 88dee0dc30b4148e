#pragma once
// Hot keys on an X11 display: a passive grab of the key on the root window through xcb, once per
// Num Lock and Caps Lock state. The connection is our own, apart from any Qt platform plugin.

#include "platform/hotkeys/GlobalHotKeyRegistrar.h"

namespace vz {

class X11HotKeyRegistrar final : public GlobalHotKeyRegistrar {
    Q_OBJECT
public:
    // An empty display name means $DISPLAY.
    explicit X11HotKeyRegistrar(QString displayName = {}, QObject* parent = nullptr);
    ~X11HotKeyRegistrar() override;

    Status<HotKeyError> activate() override;
    Status<HotKeyError> registerHotKey(const HotKeyBinding& binding) override;
    void unregisterHotKey(HotKeyIdentifier identifier) override;
    QString backendName() const override { return QStringLiteral("x11"); }

private:
    struct State;
    void drainEvents();
    std::unique_ptr<State> d;
};

} // namespace vz
