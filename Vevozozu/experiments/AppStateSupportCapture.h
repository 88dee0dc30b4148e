#pragma once
// The application state's side of support capture: the switch with its preference and ordered hand-over
// to the store, clearing, saving the package where the user picks, and the support-page confirmation.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/experiments/SupportCaptureStore.h"

#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

namespace vz {

class FileManaging;

class AppStateSupportCapture {
public:
    // What other layers answer; each does nothing until wired.
    struct Hooks {
        // Waits until every outcome report queued so far reached the store.
        std::function<Task<void>()> flushSupportCaptureWrites;
        // A save panel for a JSON file with the proposed name; none when cancelled.
        std::function<Task<std::optional<QString>>(QString proposedName)> chooseSaveLocation;
        // A modal alert; true when its first button was chosen.
        std::function<Task<bool>(QString message, QString informativeText, QStringList buttons)> confirm;
        // Opens a web page in the default browser.
        std::function<bool(QUrl)> openURL;
    };

    static QString proposedPackageName();
    static QUrl supportWebsiteURL();
    static inline const QString saveFailedStatusPrefix =
        QStringLiteral("Could not save the support package: ");

    AppStateSupportCapture(AppState& state, std::shared_ptr<SupportCaptureStore> store,
                           std::shared_ptr<FileManaging> fileManager, Hooks hooks = {});

    void setSupportCaptureEnabled(bool enabled);
    Task<void> clearSupportCapture();
    Task<void> saveSupportCapturePackage();
    Task<void> confirmOpenSupportWebsite();

private:
    static Task<void> setEnabledIn(TaskHandle<> previous, std::shared_ptr<SupportCaptureStore> store,
                                   bool enabled);

    QPointer<AppState> m_state;
    std::shared_ptr<SupportCaptureStore> m_store;
    std::shared_ptr<FileManaging> m_fileManager;
    Hooks m_hooks;
};

} // namespace vz
