#pragma once
// The helper program around its controller: the launch sequence, the observers that follow the main
// application and the settings, and the ways the program ends. Everything it reaches outside comes in
// through ShortcutHelperSystem, so the whole life of the program runs in tests with stand-ins.

#include "VevozozuShortcutSupport/ShortcutHelperController.h"
#include "VevozozuShortcutSupport/ShortcutHelperProcessLock.h"
#include "VevozozuShortcutSupport/ShortcutHelperSharedStorage.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace vz {

class ApplicationWorkspace;
class DistributedNotificationCenter;
class DistributedNotificationObservation;
class Executor;
class GlobalHotKeyRegistrar;
class PreferenceStore;

struct ShortcutHelperSystem {
    Executor& executor;
    ApplicationWorkspace& workspace;
    DistributedNotificationCenter& notifications;
    BundleInfo bundleInfo;
    std::function<std::optional<QString>()> lockFilePath;
    std::function<Result<ShortcutHelperSharedStorage, ShortcutHelperSharedStorage::StorageError>()>
        resolveStorage;
    std::function<Result<std::shared_ptr<PreferenceStore>, ShortcutHelperSharedStorage::StorageError>()>
        openSuite;
    std::function<std::unique_ptr<GlobalHotKeyRegistrar>()> makeRegistrar;
    std::function<std::unique_ptr<ShortcutHelperEmergencyFeedbackPresenting>()> makePresenter;
    // Ends the program (the event loop); the delegate does nothing more afterwards.
    std::function<void()> quit;
};

class ShortcutHelperAppDelegate final : public QObject {
    Q_OBJECT
public:
    explicit ShortcutHelperAppDelegate(ShortcutHelperSystem system, QObject* parent = nullptr);
    ~ShortcutHelperAppDelegate() override;

    // The launch sequence; false when it ended the program.
    bool applicationDidFinishLaunching();

    void workspaceApplicationDidLaunch(const QString& bundleIdentifier);
    void workspaceApplicationDidTerminate(const QString& bundleIdentifier);
    void shortcutsDidChange();
    void helperSettingsDidChange();

    ShortcutHelperController* controller() const { return m_controller.get(); }

private:
    bool quit();

    ShortcutHelperSystem m_system;
    std::unique_ptr<ShortcutHelperProcessLock> m_processLock;
    std::shared_ptr<PreferenceStore> m_settingsProvider;
    std::optional<ShortcutHelperSharedStorage> m_storage;
    std::unique_ptr<ShortcutLaunchRequestStore> m_requestStore;
    std::unique_ptr<GlobalHotKeyRegistrar> m_registrar;
    std::unique_ptr<class GlobalShortcutManager> m_shortcutManager;
    std::unique_ptr<UserDefaultsShortcutSettingsProvider> m_shortcutSettings;
    std::unique_ptr<WorkspaceMainApplicationRunningChecker> m_runningChecker;
    std::unique_ptr<WorkspaceMainApplicationLauncher> m_launcher;
    std::unique_ptr<ShortcutHelperEmergencyFeedbackPresenting> m_presenter;
    std::shared_ptr<ShortcutHelperController> m_controller;
    std::vector<std::unique_ptr<DistributedNotificationObservation>> m_observations;
};

} // namespace vz
