#pragma once
// The desktop's side of the helper's login item: the XDG autostart entry, the helper program installed
// beside the application, and the running helper found by its single-instance lock.

#include "Vevozozu/app-shortcuts/ShortcutHelperLoginItemController.h"

#include <QString>

namespace vz {

class Executor;

inline const QString shortcutHelperProgramName = QStringLiteral("vevozozu-shortcut-helper");

class SystemShortcutHelperLoginItemService final : public ShortcutHelperLoginItemServicing {
public:
    explicit SystemShortcutHelperLoginItemService(XdgAutostartEntry entry) : m_entry(std::move(entry)) {}
    LoginItemStatus status() const override { return m_entry.status(); }
    Status<QString> registerItem() override { return m_entry.registerItem(); }
    Status<QString> unregisterItem() override { return m_entry.unregisterItem(); }

private:
    XdgAutostartEntry m_entry;
};

// The helper ships with the application in one folder and one version: its version is this build's.
class ShortcutHelperBundleInspector final : public ShortcutHelperBundleInspecting {
public:
    std::optional<QUrl> helperBundleURL(const QUrl& applicationFolder) const override;
    std::optional<QString> installedVersion(const QUrl& helperURL) const override;
};

class WorkspaceShortcutHelperRuntimeManager final : public ShortcutHelperRuntimeManaging {
public:
    // Nothing runs, as far as we can tell, without a lock path.
    explicit WorkspaceShortcutHelperRuntimeManager(std::optional<QString> lockFilePath)
        : m_lockFilePath(std::move(lockFilePath))
    {
    }
    bool isHelperRunning() const override;
    std::optional<QDateTime> helperLaunchDate() const override;
    Status<QString> launchHelper(const QUrl& helperURL) override;
    void terminateHelper() override;

private:
    std::optional<qint64> helperProcess() const;
    std::optional<QString> m_lockFilePath;
};

// The controller with the production parts and timing, for the program in applicationFolder.
std::shared_ptr<ShortcutHelperLaunchAgentManaging>
makeLiveShortcutHelperLaunchAgentManager(const QUrl& applicationFolder,
                                         std::shared_ptr<PreferenceStore> sharedDefaults, Executor& executor);

} // namespace vz
