#pragma once
// The updater behind AppUpdateController: it reads a signed release list over HTTPS and offers the newest
// release later than this build, check-only (the user downloads it from the offered page). Its settings
// are preferences of the main domain:
//
//   "updateFeedURL"                  https address of the release list; unset: no updater at all
//   "updatePublicKey"                base64 Ed25519 public key that signs the releases
//   "automaticallyChecksForUpdates"  bool, default false
//   "updateCheckInterval"            seconds between automatic checks, default 86400, 3600 … 2592000
//   "lastUpdateCheckDate"            written after each check

#include "Vevozozu/shell/AppUpdateController.h"
#include "Vevozozu/shell/UpdateFeed.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QNetworkAccessManager;
#include <QNetworkReply>

namespace vz {

class PreferenceStore;

// Where a check's progress and results are shown (a window of the application, a recorder in tests).
class AppUpdateUserDriver {
public:
    virtual ~AppUpdateUserDriver() = default;
    virtual void showUpdateCheckInProgress() = 0;
    virtual void showUpdateFound(const UpdateRelease& release, const QString& currentVersion) = 0;
    virtual void showUpToDate(const QString& currentVersion) = 0;
    virtual void showUpdateError(const QString& message) = 0;
};

namespace UpdatePreferenceKeys {
inline const QString feedURL = QStringLiteral("updateFeedURL");
inline const QString publicKey = QStringLiteral("updatePublicKey");
inline const QString automaticallyChecks = QStringLiteral("automaticallyChecksForUpdates");
inline const QString checkInterval = QStringLiteral("updateCheckInterval");
inline const QString lastCheckDate = QStringLiteral("lastUpdateCheckDate");
} // namespace UpdatePreferenceKeys

class FeedUpdateEngine final : public QObject, public AppUpdateEngine {
    Q_OBJECT
public:
    struct Dependencies {
        PreferenceStore* preferences = nullptr;
        QNetworkAccessManager* network = nullptr;
        AppUpdateUserDriver* userDriver = nullptr;
        QString currentVersion;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };
    // Nothing when no feed address is set: the application then has no updater.
    static std::unique_ptr<FeedUpdateEngine> makeIfConfigured(Dependencies dependencies);

    static constexpr qint64 defaultCheckIntervalSeconds = 86400;
    static constexpr qint64 maximumFeedBytes = 4 * 1024 * 1024;

    bool canCheckForUpdates() const override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool enabled) override;
    std::optional<QDateTime> lastUpdateCheckDate() const override;
    void startUpdater() override;
    void checkForUpdates() override;

    bool isChecking() const { return bool(m_reply); }
    qint64 checkIntervalSeconds() const;
    // When the next automatic check runs, if one is scheduled.
    std::optional<QDateTime> nextAutomaticCheck() const { return m_nextAutomaticCheck; }

private:
    explicit FeedUpdateEngine(Dependencies dependencies);
    void check(bool userInitiated);
    void finishCheck(bool userInitiated);
    void report(bool userInitiated, const QString& error);
    void scheduleAutomaticCheck();

    Dependencies m_deps;
    bool m_started = false;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    std::optional<QDateTime> m_nextAutomaticCheck;
};

} // namespace vz
