#pragma once
// System-wide hot keys: a key combination that reaches us whichever window has the focus.
//
// X11 sessions grab the key on the root window (with the Num Lock and Caps Lock variants, so the
// combination works whatever their state); Wayland sessions ask the desktop portal's GlobalShortcuts
// interface, which may let the user confirm or change the trigger. createSystemHotKeyRegistrar()
// picks one at run time; where neither can work, every registration fails with `unavailable`.

#include "shared-identity/Result.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <memory>

namespace vz {

enum class HotKeyModifier : quint8 {
    shift = 1,
    control = 2,
    alt = 4,
    super = 8,
};
Q_DECLARE_FLAGS(HotKeyModifiers, HotKeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(HotKeyModifiers)

struct HotKeyCombination {
    // The X11 key code (the kernel's key code plus 8): a physical key, whatever the layout. 0 when the
    // key has none.
    quint32 x11KeyCode = 0;
    HotKeyModifiers modifiers;
    // The trigger in the freedesktop shortcuts notation ("CTRL+SHIFT+r"); empty lets the desktop choose.
    QString trigger;
    bool operator==(const HotKeyCombination&) const = default;
};

// Who registered a hot key (a four-character signature) and which of its hot keys it is.
struct HotKeyIdentifier {
    quint32 signature = 0;
    quint32 id = 0;
    bool operator==(const HotKeyIdentifier&) const = default;
};

struct HotKeyBinding {
    HotKeyIdentifier identifier;
    // A stable name and a sentence the desktop may show in its shortcut settings.
    QString name;
    QString description;
    HotKeyCombination combination;
};

struct HotKeyError {
    enum class Kind {
        unavailable, // no X11 display and no portal: this session has no global hot keys
        refused,     // the desktop refused; `status` says how (an X11 error code, a portal response)
    };
    Kind kind = Kind::refused;
    int status = 0;
    QString detail; // for the log
    bool operator==(const HotKeyError&) const = default;
};

class GlobalHotKeyRegistrar : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~GlobalHotKeyRegistrar() override = default;

    // Connects to the desktop once; later calls return the first outcome until one succeeds.
    virtual Status<HotKeyError> activate() = 0;
    // Holds the combination for the identifier, replacing what it had. The portal answers later:
    // its refusal comes as registrationRefused().
    virtual Status<HotKeyError> registerHotKey(const HotKeyBinding& binding) = 0;
    virtual void unregisterHotKey(HotKeyIdentifier identifier) = 0;
    // "x11", "portal" or "unavailable".
    virtual QString backendName() const = 0;

signals:
    // On the thread the registrar lives on, once per press (held keys do not repeat).
    void pressed(vz::HotKeyIdentifier identifier);
    void registrationRefused(vz::HotKeyIdentifier identifier, const vz::HotKeyError& error);
};

// Wayland session with a portal: the portal; an X11 display: XGrabKey; otherwise the unavailable one.
// `applicationID` names us to the portal (the desktop may show it in its shortcut settings).
std::unique_ptr<GlobalHotKeyRegistrar> createSystemHotKeyRegistrar(const QString& applicationID,
                                                                   QObject* parent = nullptr);

// Every call fails with `unavailable`.
class UnavailableHotKeyRegistrar final : public GlobalHotKeyRegistrar {
    Q_OBJECT
public:
    explicit UnavailableHotKeyRegistrar(QString reason, QObject* parent = nullptr);
    Status<HotKeyError> activate() override;
    Status<HotKeyError> registerHotKey(const HotKeyBinding& binding) override;
    void unregisterHotKey(HotKeyIdentifier) override {}
    QString backendName() const override { return QStringLiteral("unavailable"); }

private:
    QString m_reason;
};

} // namespace vz

Q_DECLARE_METATYPE(vz::HotKeyIdentifier)
Q_DECLARE_METATYPE(vz::HotKeyError)
