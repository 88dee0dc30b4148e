#pragma once
// The Support & Advanced section: the way back into Welcome & Setup, the software update controls (only
// where an update engine exists: no feed address, no section), and the support capture's switch, save
// and clear. The capture operations are the state's one implementation; the buttons start a task each
// and keep no handle to it.

#include "Vevozozu/settings/detail/SettingsPaneModel.h"

#include <QPointer>
#include <functional>

namespace vz {

class AppState;
class AppUpdateController;
class SaveFilePanel;
class SupportCaptureStoring;
class SupportCaptureSwitch;

class SupportAdvancedPaneModel final : public SettingsPaneModel {
    Q_OBJECT
    Q_PROPERTY(bool hasUpdateEngine READ hasUpdateEngine CONSTANT)
    Q_PROPERTY(QString updatesExplanation READ updatesExplanation CONSTANT)
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates NOTIFY changed)
    Q_PROPERTY(QString automaticUpdatesCaption READ automaticUpdatesCaption CONSTANT)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY changed)
    Q_PROPERTY(QString lastCheckedText READ lastCheckedText NOTIFY changed)
    Q_PROPERTY(bool supportCaptureEnabled READ supportCaptureEnabled NOTIFY changed)
    Q_PROPERTY(QString supportCaptureExplanation READ supportCaptureExplanation CONSTANT)
public:
    // showOnboarding is the shell's Show Welcome & Setup Again; the support capture is exported where
    // `savePanel` says, once `flushCaptureWrites` has written what the reads queued (none: nothing is).
    SupportAdvancedPaneModel(AppState& state, AppUpdateController& updates,
                             std::function<void()> showOnboarding,
                             std::shared_ptr<SupportCaptureStoring> supportCapture,
                             std::shared_ptr<SupportCaptureSwitch> supportCaptureSwitch,
                             std::shared_ptr<SaveFilePanel> savePanel,
                             std::function<Task<void>()> flushCaptureWrites = {}, QObject* parent = nullptr);

    bool hasUpdateEngine() const;
    // Names the host of the configured release feed.
    QString updatesExplanation() const;
    bool automaticallyChecksForUpdates() const;
    // The default mark of the automatic checks' switch.
    static QString automaticUpdatesCaption();
    bool canCheckForUpdates() const;
    // "Last checked: never", or the check's date and time in the user's locale.
    QString lastCheckedText() const;
    bool supportCaptureEnabled() const;
    static QString supportCaptureExplanation();

    Q_INVOKABLE void showWelcomeAndSetup();
    Q_INVOKABLE void setAutomaticallyChecksForUpdates(bool enabled);
    Q_INVOKABLE void checkNow();
    Q_INVOKABLE void setSupportCaptureEnabled(bool enabled);
    Q_INVOKABLE void saveSupportPackage();
    Q_INVOKABLE void clearCapturedReads();

private:
    QPointer<AppState> m_state;
    std::shared_ptr<SupportCaptureStoring> m_supportCapture;
    std::shared_ptr<SupportCaptureSwitch> m_supportCaptureSwitch;
    std::shared_ptr<SaveFilePanel> m_savePanel;
    std::function<Task<void>()> m_flushCaptureWrites;
    AppUpdateController& m_updates;
    std::function<void()> m_showOnboarding;
};

} // namespace vz
