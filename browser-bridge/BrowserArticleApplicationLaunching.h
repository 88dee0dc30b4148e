#pragma once
// What the launch coordinator needs of the system: is the main application running, where does the
// system's registry place it, and a request to start it.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace vz {

class BrowserArticleApplicationLaunching {
public:
    // accepted: the system took the request; message: the system's reason when it did not.
    using Completion = std::function<void(bool accepted, std::optional<QString> message)>;

    virtual ~BrowserArticleApplicationLaunching() = default;

    virtual bool isMainApplicationRunning() const = 0;
    virtual std::optional<QUrl> applicationURL(const QString& bundleIdentifier) const = 0;
    // Starts the application at url, in front only when activates. Calls completion exactly once, on any
    // thread, possibly before returning.
    virtual void openApplication(const QUrl& url, bool activates, Completion completion) = 0;
};

} // namespace vz
