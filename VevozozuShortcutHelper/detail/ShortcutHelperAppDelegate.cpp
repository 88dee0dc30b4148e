/*
 * Starts the helper, keeps its shortcuts in step with the main application and the settings, and
 * ends it when it has no work. The launch takes the process lock, opens storage and settings,
 * builds the controller from parts the delegate owns, and then connects the observers. After that,
 * workspace signals and distributed notifications lead to a refresh or a suspension of the
 * controller. A null controller means that the launch has not got that far or that destruction has
 * begun, so the handlers check it first.
 */
#include "VevozozuShortcutHelper/detail/ShortcutHelperAppDelegate.h"

#include "VevozozuShortcutHelper/detail/ShortcutHelperEnvironment.h"
#include "VevozozuShortcutSupport/GlobalShortcutManager.h"
#include "platform/distributed-notifications/DistributedNotificationCenter.h"
#include "platform/hotkeys/GlobalHotKeyRegistrar.h"
#include "platform/log/Log.h"
#include "platform/preferences/PreferenceStore.h"
#include "platform/workspace/ApplicationWorkspace.h"

namespace vz {

namespace {

const QLoggingCategory& category()
{
    return logCategory("shortcuts.helper");
}

} // namespace

ShortcutHelperAppDelegate::ShortcutHelperAppDelegate(ShortcutHelperSystem system, QObject* parent)
    : QObject(parent), m_system(std::move(system))
{
}

ShortcutHelperAppDelegate::~ShortcutHelperAppDelegate()
{
    // Observations go first, so no notification can call into a delegate that is being taken
    // apart.
    m_observations.clear();
    // The manager lets its hot keys go before the registrar it holds them in.
    m_controller.reset();
    m_shortcutManager.reset();
}

// Returns false so that the launch sequence can end the program and report it in one statement;
// helperSettingsDidChange ignores the value.
bool ShortcutHelperAppDelegate::quit()
{
    m_system.quit();
    return false;
}

bool ShortcutHelperAppDelegate::applicationDidFinishLaunching()
{
    // Another helper of this user runs: leave everything to it.
    const auto lockPath = m_system.lockFilePath();
    if (!lockPath)
        return quit();
    // Kept in a member, so the lock is held as long as the delegate lives and not just during
    // launch.
    m_processLock = ShortcutHelperProcessLock::acquire(*lockPath);
    if (!m_processLock) {
        logInfo(category(), u"another shortcut helper runs");
        return quit();
    }
    const ShortcutHelperEnvironment environment(m_system.bundleInfo);

    auto storage = m_system.resolveStorage();
    if (!storage)
        return quit();
    if (!storage->createShortcutsDirectory())
        return quit();
    auto suite = m_system.openSuite();
    if (!suite)
        return quit();
    // Comes after the lock, so a helper that gives way to a running one does not record its
    // version.
    ShortcutHelperRunningVersionStore::recordRunningVersion(m_system.bundleInfo, **suite);
    m_settingsProvider = *suite;
    m_storage.emplace(*storage);
    m_requestStore = std::make_unique<ShortcutLaunchRequestStore>(*m_storage);

    const QString mainApp = VevozozuShortcutConstants::mainAppBundleIdentifier();
    m_launcher = std::make_unique<WorkspaceMainApplicationLauncher>(mainApp, environment.mainAppBundlePath,
                                                                    m_system.workspace);
    m_registrar = m_system.makeRegistrar();
    m_shortcutManager = std::make_unique<GlobalShortcutManager>(*m_registrar);
    m_shortcutSettings = std::make_unique<UserDefaultsShortcutSettingsProvider>(m_settingsProvider);
    m_runningChecker = std::make_unique<WorkspaceMainApplicationRunningChecker>(mainApp, m_system.workspace);
    m_presenter = m_system.makePresenter();
    m_controller = ShortcutHelperController::create(m_system.executor,
                                                    {*m_shortcutManager, *m_requestStore, *m_shortcutSettings,
                                                     *m_runningChecker, *m_launcher, *m_presenter});
    // Connected before the first refresh, so that a hot key refused during it reaches the
    // controller and shows up in lastRegistrationIssue below. The null check covers the
    // destructor, where the controller goes before the manager.
    connect(m_shortcutManager.get(), &GlobalShortcutManager::registrationRefused, this,
            [this](AppShortcutKind kind, const GlobalShortcutError& error) {
                if (m_controller)
                    m_controller->recordRegistrationFailure(kind, error);
            });

    m_system.workspace.watchApplication(mainApp);
    connect(&m_system.workspace, &ApplicationWorkspace::applicationLaunched, this,
            &ShortcutHelperAppDelegate::workspaceApplicationDidLaunch);
    connect(&m_system.workspace, &ApplicationWorkspace::applicationTerminated, this,
            &ShortcutHelperAppDelegate::workspaceApplicationDidTerminate);
    m_observations.push_back(m_system.notifications.observe(ShortcutSupportNotifications::shortcutsChanged(),
                                                            std::nullopt, [this] { shortcutsDidChange(); }));
    m_observations.push_back(
        m_system.notifications.observe(ShortcutSupportNotifications::helperSettingsChanged(), std::nullopt,
                                       [this] { helperSettingsDidChange(); }));

    // The observers are already connected, so a change that arrives from here on is not missed. A
    // registration issue is only logged and the helper goes on.
    m_controller->refresh();
    if (const auto issue = m_controller->lastRegistrationIssue())
        logWarning(category(), u"shortcut helper issue", {{"issue", *issue}});
    // Checked after the refresh: with the preference off, the helper still refreshes once, then
    // quits and returns false.
    if (!ClosedAppShortcutPreferenceStore::isEnabled(*m_settingsProvider))
        return quit();
    logInfo(category(), u"shortcut helper watching");
    return true;
}

// While the main application runs, the helper's shortcuts are suspended; its termination brings a
// refresh. Other bundle identifiers are ignored in both handlers.
void ShortcutHelperAppDelegate::workspaceApplicationDidLaunch(const QString& bundleIdentifier)
{
    if (!m_controller || bundleIdentifier != VevozozuShortcutConstants::mainAppBundleIdentifier())
        return;
    m_controller->suspendShortcuts();
}

void ShortcutHelperAppDelegate::workspaceApplicationDidTerminate(const QString& bundleIdentifier)
{
    if (!m_controller || bundleIdentifier != VevozozuShortcutConstants::mainAppBundleIdentifier())
        return;
    m_controller->refresh();
}

void ShortcutHelperAppDelegate::shortcutsDidChange()
{
    if (m_controller)
        m_controller->refresh();
}

void ShortcutHelperAppDelegate::helperSettingsDidChange()
{
    if (!m_controller)
        return;
    m_controller->refresh();
    // The settings provider is set before the controller is created, so the null check above
    // covers this dereference too.
    if (!ClosedAppShortcutPreferenceStore::isEnabled(*m_settingsProvider))
        quit();
}

} // namespace vz
