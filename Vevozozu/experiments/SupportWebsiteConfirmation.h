#pragma once
// Help's support entry: a modal question, then the maker's support page in the default browser. It
// neither saves nor attaches a support package; that is the Support & Advanced settings' job.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace vz {

class SupportWebsiteConfirmation {
public:
    struct Hooks {
        // A modal alert; true when its first button was chosen.
        std::function<bool(const QString& message, const QString& informativeText,
                           const QStringList& buttons)>
            confirm;
        // Opens a page in the default browser.
        std::function<bool(const QUrl&)> openURL;
    };

    // The maker's support page; the one place it is set.
    static QUrl supportWebsiteURL();

    explicit SupportWebsiteConfirmation(Hooks hooks) : m_hooks(std::move(hooks)) {}

    // "Open Support Website?" with "Open Website" and "Cancel"; the page opens only for the first.
    void confirmOpenSupportWebsite() const;

private:
    Hooks m_hooks;
};

} // namespace vz
