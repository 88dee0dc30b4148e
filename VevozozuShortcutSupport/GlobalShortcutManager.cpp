#include "VevozozuShortcutSupport/GlobalShortcutManager.h"

#include "VevozozuShortcutSupport/KeyboardShortcutValidation.h"
#include "VevozozuShortcutSupport/detail/KeyboardShortcutKeyMap.h"
#include "platform/log/Log.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

GlobalShortcutError error(int code, QString text)
{
    return {ProductIdentity::errorDomain(u"GlobalShortcut"), code, std::move(text)};
}

GlobalShortcutError unavailable(const HotKeyError& cause)
{
    return error(GlobalShortcutError::unavailableCode,
                 QStringLiteral("Global shortcuts are not available in this desktop session: ") +
                     cause.detail + u'.');
}

} // namespace

GlobalShortcutManager::GlobalShortcutManager(GlobalHotKeyRegistrar& registrar, QObject* parent)
    : QObject(parent), m_registrar(registrar)
{
}

GlobalShortcutManager::~GlobalShortcutManager()
{
    // The registrar may outlive us: nothing of ours stays behind in it.
    unregisterAll();
}

Status<GlobalShortcutError> GlobalShortcutManager::installEventHandlerIfNeeded()
{
    if (m_installed)
        return Unit{};
    if (auto activated = m_registrar.activate(); !activated) {
        if (activated.error().kind == HotKeyError::Kind::unavailable)
            return fail(unavailable(activated.error()));
        return fail(error(activated.error().status,
                          QStringLiteral("Global shortcut event handler installation failed with status %1.")
                              .arg(activated.error().status)));
    }
    connect(&m_registrar, &GlobalHotKeyRegistrar::pressed, this, &GlobalShortcutManager::handleHotKeyEvent);
    connect(&m_registrar, &GlobalHotKeyRegistrar::registrationRefused, this,
            [this](HotKeyIdentifier identifier, const HotKeyError& refusal) {
                if (identifier.signature != signature)
                    return;
                for (const auto& [kind, registered] : m_registered) {
                    if (registered == identifier) {
                        emit registrationRefused(
                            kind, error(refusal.status,
                                        QStringLiteral("Global shortcut registration failed with status %1.")
                                            .arg(refusal.status)));
                        return;
                    }
                }
            });
    m_installed = true;
    return Unit{};
}

Status<GlobalShortcutError> GlobalShortcutManager::registerShortcut(AppShortcutKind kind,
                                                                    const KeyboardShortcut& shortcut,
                                                                    std::function<void()> handler)
{
    if (!shortcut.keyCode || KeyboardShortcutValidation::validate(shortcut).isInvalid())
        return fail(error(GlobalShortcutError::invalidShortcutCode,
                          QStringLiteral("The global shortcut is not valid for registration.")));
    const quint32 id = AppShortcutKinds::hotKeyIdentifier(kind);
    unregister(kind);
    m_handlers.insert(id, std::move(handler));
    if (auto installed = installEventHandlerIfNeeded(); !installed) {
        m_handlers.remove(id);
        return installed;
    }
    const HotKeyIdentifier identifier{signature, id};
    const HotKeyBinding binding{identifier,
                                AppShortcutKinds::rawValue(kind),
                                AppShortcutKinds::title(kind),
                                {KeyboardShortcutKeyMap::x11KeyCode(*shortcut.keyCode).value_or(0),
                                 KeyboardShortcutKeyMap::hotKeyModifiers(shortcut.modifiers),
                                 KeyboardShortcutKeyMap::trigger(shortcut)}};
    if (auto registered = m_registrar.registerHotKey(binding); !registered) {
        m_handlers.remove(id);
        if (registered.error().kind == HotKeyError::Kind::unavailable)
            return fail(unavailable(registered.error()));
        return fail(error(registered.error().status,
                          QStringLiteral("Global shortcut registration failed with status %1.")
                              .arg(registered.error().status)));
    }
    m_registered[kind] = identifier;
    return Unit{};
}

void GlobalShortcutManager::unregister(AppShortcutKind kind)
{
    m_handlers.remove(AppShortcutKinds::hotKeyIdentifier(kind));
    const auto found = m_registered.find(kind);
    if (found == m_registered.end())
        return;
    m_registrar.unregisterHotKey(found->second);
    m_registered.erase(found);
}

void GlobalShortcutManager::unregisterAll()
{
    while (!m_registered.empty())
        unregister(m_registered.begin()->first);
}

void GlobalShortcutManager::handleHotKeyEvent(HotKeyIdentifier identifier)
{
    if (identifier.signature != signature)
        return;
    const auto found = m_handlers.constFind(identifier.id);
    if (found == m_handlers.constEnd())
        return;
    // A copy: the handler may register or unregister kinds while it runs.
    const std::function<void()> handler = *found;
    handler();
}

} // namespace vz
