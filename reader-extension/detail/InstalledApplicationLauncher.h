#pragma once
// The main application as the host program starts it: the program installed beside the host, and no
// other (no registry, environment variable or preference can name one), found running by its name on the
// session bus and started detached in the background.

#include "browser-bridge/BrowserArticleAppLaunchCoordinator.h"
#include "browser-bridge/BrowserArticleApplicationLaunching.h"

namespace vz {

class InstalledApplicationLauncher : public BrowserArticleApplicationLaunching {
public:
    bool isMainApplicationRunning() const override;
    // Nothing: only the installed location counts.
    std::optional<QUrl> applicationURL(const QString& bundleIdentifier) const override;
    // Answers before returning: starting a detached program does not wait for it.
    void openApplication(const QUrl& url, bool activates, Completion completion) override;

    // "vevozozu" beside the running program.
    static QUrl installedApplicationURL();
    // The coordinator on the installed program; its 2-second wait.
    static BrowserArticleAppLaunchCoordinator coordinator();
};

} // namespace vz
