#include "Vevozozu/experiments/AppStateSupportCapture.h"

#include "platform/core/FileManager.h"
#include "platform/preferences/PreferenceStore.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

QString AppStateSupportCapture::proposedPackageName()
{
    return QString(ProductIdentity::displayName) + QStringLiteral(" Support Capture.json");
}

QUrl AppStateSupportCapture::supportWebsiteURL()
{
    // The maker's support page; the one place it is set.
    static const QUrl url(QStringLiteral("https://www.vevozozu.com/support"));
    return url;
}

AppStateSupportCapture::AppStateSupportCapture(AppState& state, std::shared_ptr<SupportCaptureStore> store,
                                               std::shared_ptr<FileManaging> fileManager, Hooks hooks)
    : m_state(&state), m_store(std::move(store)),
      m_fileManager(fileManager ? std::move(fileManager) : std::make_shared<SystemFileManager>()),
      m_hooks(std::move(hooks))
{
}

void AppStateSupportCapture::setSupportCaptureEnabled(bool enabled)
{
    Diagnostics& d = m_state->diagnostics();
    d.setSupportCaptureEnabled(enabled);
    m_state->preferences().standard->setBool(Diagnostics::supportCaptureEnabledKey, enabled);
    // Each change reaches the store after the one before it.
    d.supportCaptureConfigurationTail =
        m_state->tasks().spawn(setEnabledIn(d.supportCaptureConfigurationTail, m_store, enabled));
}

Task<void> AppStateSupportCapture::setEnabledIn(TaskHandle<> previous,
                                                std::shared_ptr<SupportCaptureStore> store, bool enabled)
{
    if (previous.isValid())
        co_await previous;
    store->setEnabled(enabled);
}

Task<void> AppStateSupportCapture::clearSupportCapture()
{
    m_store->clear();
    co_return;
}

Task<void> AppStateSupportCapture::saveSupportCapturePackage()
{
    QPointer<AppState> state = m_state;
    auto store = m_store;
    auto files = m_fileManager;
    auto hooks = m_hooks;
    if (hooks.flushSupportCaptureWrites) {
        auto flushing = hooks.flushSupportCaptureWrites();
        co_await std::move(flushing);
    }
    const auto package = store->exportPackage();
    if (!state)
        co_return;
    if (!package) {
        state->status().setInteractionStatus(saveFailedStatusPrefix + package.error());
        co_return;
    }
    // Nothing captured: nothing to save, and nothing to say.
    if (!*package || !hooks.chooseSaveLocation)
        co_return;
    auto choosing = hooks.chooseSaveLocation(proposedPackageName());
    const std::optional<QString> destination = co_await std::move(choosing);
    if (!destination || destination->isEmpty() || !state)
        co_return;
    if (auto written = files->writeAtomically(*destination, **package); !written)
        state->status().setInteractionStatus(saveFailedStatusPrefix + written.error());
}

Task<void> AppStateSupportCapture::confirmOpenSupportWebsite()
{
    auto hooks = m_hooks;
    const QUrl url = supportWebsiteURL();
    if (!hooks.confirm)
        co_return;
    QStringList buttons;
    buttons << QStringLiteral("Open Website") << QStringLiteral("Cancel");
    const QString message = QStringLiteral("Open Support Website?");
    const QString informative =
        QStringLiteral("This will open ") + url.toString() + QStringLiteral(" in your default browser.");
    auto asking = hooks.confirm(message, informative, buttons);
    const bool open = co_await std::move(asking);
    if (open && hooks.openURL)
        hooks.openURL(url);
}

} // namespace vz
