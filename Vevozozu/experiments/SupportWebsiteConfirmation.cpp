/*
 * Asks through the confirm hook whether to open the support page, naming the address in the
 * question, and hands that same address to the openURL hook on a yes; without a confirm hook
 * nothing is asked or opened.
 */
#include "Vevozozu/experiments/SupportWebsiteConfirmation.h"

namespace vz {

QUrl SupportWebsiteConfirmation::supportWebsiteURL()
{
    static const QUrl url(QStringLiteral("https://www.vevozozu.com/support"));
    return url;
}

void SupportWebsiteConfirmation::confirmOpenSupportWebsite() const
{
    if (!m_hooks.confirm)
        return;
    const QUrl url = supportWebsiteURL();
    const bool open = m_hooks.confirm(QStringLiteral("Open Support Website?"),
                                      QStringLiteral("This will open ") + url.toString() +
                                          QStringLiteral(" in your default browser."),
                                      {QStringLiteral("Open Website"), QStringLiteral("Cancel")});
    if (open && m_hooks.openURL)
        m_hooks.openURL(url);
}

} // namespace vz
