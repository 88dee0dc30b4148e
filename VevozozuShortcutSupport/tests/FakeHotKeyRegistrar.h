/*
 * Stands in for the desktop in tests: it counts activations, keeps registered bindings in a map
 * and emits the registrar's signals on demand. A failure set by the test is returned by the
 * matching call until it is reset. press and refuseLater emit without consulting the map, so a
 * test can send identifiers that were never registered.
 */
#pragma once
// A registrar without a desktop: it records what it holds and presses on request.

#include "platform/hotkeys/GlobalHotKeyRegistrar.h"

#include <QMap>

namespace vz::testing {

class FakeHotKeyRegistrar final : public GlobalHotKeyRegistrar {
    Q_OBJECT
public:
    std::optional<HotKeyError> activationFailure;
    std::optional<HotKeyError> registrationFailure;
    int activations = 0;
    QMap<quint64, HotKeyBinding> held;

    Status<HotKeyError> activate() override
    {
        // Counted before the failure check, so failed attempts show up too.
        ++activations;
        if (activationFailure)
            return fail(*activationFailure);
        return Unit{};
    }
    Status<HotKeyError> registerHotKey(const HotKeyBinding& binding) override
    {
        if (registrationFailure)
            return fail(*registrationFailure);
        // Registering the same identifier again replaces the earlier binding.
        held.insert(key(binding.identifier), binding);
        return Unit{};
    }
    void unregisterHotKey(HotKeyIdentifier identifier) override { held.remove(key(identifier)); }
    QString backendName() const override { return QStringLiteral("fake"); }

    void press(HotKeyIdentifier identifier) { emit pressed(identifier); }
    void refuseLater(HotKeyIdentifier identifier, int status)
    {
        emit registrationRefused(identifier, HotKeyError{HotKeyError::Kind::refused, status, {}});
    }
    // Signature in the upper 32 bits, id in the lower: 0x41424344 with 1 becomes
    // 0x4142434400000001.
    static quint64 key(HotKeyIdentifier identifier)
    {
        return (quint64(identifier.signature) << 32) | identifier.id;
    }
};

} // namespace vz::testing
