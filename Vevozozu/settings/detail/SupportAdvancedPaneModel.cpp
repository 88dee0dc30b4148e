/*
 * Serves the support and advanced pane by reading through to the application state and the update
 * controller on each call, so it keeps no copy of a setting that could go stale. Actions take two
 * routes: update and capture switches are forwarded directly, while saving or clearing captured
 * reads is spawned as a task on the state. Collaborators that may be absent are tested before use,
 * which turns the matching action into a no-op.
 */
#include "Vevozozu/settings/detail/SupportAdvancedPaneModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/settings/SpeechStorageSettings.h"
#include "Vevozozu/app-state/settings/SupportCaptureSwitch.h"
#include "Vevozozu/shell/AppUpdateController.h"
#include "Vevozozu/shell/FeedUpdateEngine.h"
#include "shared-identity/ProductIdentity.h"

#include <QLocale>
#include <QUrl>

namespace vz {

// The state and the update controller are borrowed and must outlive this model; the stores, the
// panel and the callbacks are moved in and kept.
SupportAdvancedPaneModel::SupportAdvancedPaneModel(AppState& state, AppUpdateController& updates,
                                                   std::function<void()> showOnboarding,
                                                   std::shared_ptr<SupportCaptureStoring> supportCapture,
                                                   std::shared_ptr<SupportCaptureSwitch> supportCaptureSwitch,
                                                   std::shared_ptr<SaveFilePanel> savePanel,
                                                   std::function<Task<void>()> flushCaptureWrites,
                                                   QObject* parent)
    : SettingsPaneModel(parent), m_state(&state), m_supportCapture(std::move(supportCapture)),
      m_supportCaptureSwitch(std::move(supportCaptureSwitch)), m_savePanel(std::move(savePanel)),
      m_flushCaptureWrites(std::move(flushCaptureWrites)), m_updates(updates),
      m_showOnboarding(std::move(showOnboarding))
{
    // The support-capture value comes from diagnostics and the update values from the controller,
    // so these are the two objects to watch.
    observe({&state.diagnostics(), &updates});
}

bool SupportAdvancedPaneModel::hasUpdateEngine() const
{
    return m_updates.hasEngine();
}

QString SupportAdvancedPaneModel::updatesExplanation() const
{
    // Read from the preferences on each call, so the text follows the stored feed. Just the host
    // part of the URL is shown, without its path or query.
    const QString feed =
        m_state->preferences().standard->stringValue(UpdatePreferenceKeys::feedURL).value_or(QString());
    return QString(ProductIdentity::displayName) + QStringLiteral(" checks our download server (") +
           QUrl(feed).host() +
           QStringLiteral(
               ") once a day for a signed list of releases and tells you when a new version is ready. "
               "Nothing installs until you choose to. The request reveals only your IP address and the "
               "app and updater versions, and turning this off stops the daily check. Check Now still "
               "works when it is off.");
}

bool SupportAdvancedPaneModel::automaticallyChecksForUpdates() const
{
    return m_updates.automaticallyChecksForUpdates();
}

QString SupportAdvancedPaneModel::automaticUpdatesCaption()
{
    // Built from the engine's default, not from the current setting, so the caption reads the same
    // whether the switch is on or off.
    return defaultSwitchCaption(AppUpdateEngine::automaticallyChecksByDefault);
}

bool SupportAdvancedPaneModel::canCheckForUpdates() const
{
    return m_updates.canCheckForUpdates();
}

QString SupportAdvancedPaneModel::lastCheckedText() const
{
    // No date means that no check is on record. A date is converted to local time and written in
    // the short format of the default locale.
    const auto last = m_updates.lastUpdateCheckDate();
    if (!last)
        return QStringLiteral("Last checked: never");
    return QStringLiteral("Last checked: ") + QLocale().toString(last->toLocalTime(), QLocale::ShortFormat);
}

bool SupportAdvancedPaneModel::supportCaptureEnabled() const
{
    // Asks the state and not the switch object, so the value can be read even when no switch was
    // supplied.
    return m_state->diagnostics().supportCaptureEnabled();
}

QString SupportAdvancedPaneModel::supportCaptureExplanation()
{
    return QStringLiteral("When turned on, ") + QString(ProductIdentity::displayName) +
           QStringLiteral(" keeps the last three reads on this computer so you can save a support package if "
                          "something sounds wrong or fails. Nothing is sent to us automatically. You choose "
                          "whether to save the package and share it with anyone.");
}

void SupportAdvancedPaneModel::showWelcomeAndSetup()
{
    // Calling an empty std::function throws, hence the test.
    if (m_showOnboarding)
        m_showOnboarding();
}

void SupportAdvancedPaneModel::setAutomaticallyChecksForUpdates(bool enabled)
{
    // With no engine there is nothing to set, and changed() is not emitted either.
    if (!m_updates.hasEngine())
        return;
    m_updates.setAutomaticallyChecksForUpdates(enabled);
    // Has to follow the set, so that what is read back already reflects the request.
    m_updates.refreshFromUpdater();
    // The checkbox shows what the updater holds, also when that is not what was asked.
    emit changed();
}

void SupportAdvancedPaneModel::checkNow()
{
    // Both conditions are tested again at the moment of the call, so a request that arrives when a
    // check cannot start is dropped.
    if (m_updates.hasEngine() && m_updates.canCheckForUpdates())
        m_updates.checkForUpdates();
}

void SupportAdvancedPaneModel::setSupportCaptureEnabled(bool enabled)
{
    if (m_supportCaptureSwitch)
        m_supportCaptureSwitch->setEnabled(*m_state, enabled);
}

void SupportAdvancedPaneModel::saveSupportPackage()
{
    // The method does not wait for the export: it returns once the task is handed over, and no
    // result comes back through this model.
    m_state->tasks().spawn(SpeechStorageSettings::exportSupportCapture(*m_state, m_supportCapture,
                                                                       m_savePanel, m_flushCaptureWrites));
}

void SupportAdvancedPaneModel::clearCapturedReads()
{
    // Also runs as a task. Clearing needs just the capture store, so neither the save panel nor
    // the flush callback is passed.
    m_state->tasks().spawn(SpeechStorageSettings::clearSupportCapture(m_supportCapture));
}

} // namespace vz
