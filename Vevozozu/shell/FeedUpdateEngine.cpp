#include "Vevozozu/shell/FeedUpdateEngine.h"

#include "Vevozozu/shell/detail/HttpsRequests.h"
#include "platform/log/Log.h"
#include "platform/preferences/PreferenceStore.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace vz {

namespace {
const QLoggingCategory& updates()
{
    return logCategory("app-shell.updates");
}
} // namespace

std::unique_ptr<FeedUpdateEngine> FeedUpdateEngine::makeIfConfigured(Dependencies dependencies)
{
    const auto feed = dependencies.preferences->stringValue(UpdatePreferenceKeys::feedURL);
    if (!feed || feed->trimmed().isEmpty())
        return nullptr;
    return std::unique_ptr<FeedUpdateEngine>(new FeedUpdateEngine(std::move(dependencies)));
}

FeedUpdateEngine::FeedUpdateEngine(Dependencies dependencies) : m_deps(std::move(dependencies))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_nextAutomaticCheck.reset();
        check(false);
    });
}

bool FeedUpdateEngine::canCheckForUpdates() const
{
    return m_started && !m_reply;
}

bool FeedUpdateEngine::automaticallyChecksForUpdates() const
{
    return m_deps.preferences->boolValue(UpdatePreferenceKeys::automaticallyChecks)
        .value_or(automaticallyChecksByDefault);
}

void FeedUpdateEngine::setAutomaticallyChecksForUpdates(bool enabled)
{
    if (enabled == automaticallyChecksForUpdates())
        return;
    m_deps.preferences->setBool(UpdatePreferenceKeys::automaticallyChecks, enabled);
    scheduleAutomaticCheck();
    notifyChanged();
}

std::optional<QDateTime> FeedUpdateEngine::lastUpdateCheckDate() const
{
    return m_deps.preferences->dateValue(UpdatePreferenceKeys::lastCheckDate);
}

qint64 FeedUpdateEngine::checkIntervalSeconds() const
{
    const qint64 stored = m_deps.preferences->integerValue(UpdatePreferenceKeys::checkInterval)
                              .value_or(defaultCheckIntervalSeconds);
    return std::clamp<qint64>(stored, 3600, 30 * 86400);
}

void FeedUpdateEngine::startUpdater()
{
    if (m_started)
        return;
    m_started = true;
    scheduleAutomaticCheck();
    notifyChanged();
}

void FeedUpdateEngine::checkForUpdates()
{
    check(true);
}

void FeedUpdateEngine::scheduleAutomaticCheck()
{
    m_timer.stop();
    m_nextAutomaticCheck.reset();
    if (!m_started || !automaticallyChecksForUpdates())
        return;
    const QDateTime now = m_deps.now();
    const auto last = lastUpdateCheckDate();
    QDateTime due = last ? last->addSecs(checkIntervalSeconds()) : now;
    if (due < now)
        due = now;
    m_nextAutomaticCheck = due;
    m_timer.start(std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(due))));
}

void FeedUpdateEngine::check(bool userInitiated)
{
    if (!m_started || m_reply)
        return;
    const QUrl feed(
        m_deps.preferences->stringValue(UpdatePreferenceKeys::feedURL).value_or(QString()).trimmed(),
        QUrl::StrictMode);
    if (!HttpsRequests::isHttps(feed))
        return report(
            userInitiated,
            QStringLiteral(
                "The update feed address must be an https address without a user name or password."));
    const auto key = UpdateFeed::decodePublicKey(
        m_deps.preferences->stringValue(UpdatePreferenceKeys::publicKey).value_or(QString()));
    if (!key)
        return report(userInitiated, key.error());

    if (userInitiated && m_deps.userDriver)
        m_deps.userDriver->showUpdateCheckInProgress();
    QNetworkRequest request = HttpsRequests::request(feed);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_deps.network->get(request);
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maximumFeedBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, userInitiated] { finishCheck(userInitiated); });
    notifyChanged();
}

void FeedUpdateEngine::finishCheck(bool userInitiated)
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    m_deps.preferences->setDate(UpdatePreferenceKeys::lastCheckDate, m_deps.now());
    scheduleAutomaticCheck();
    notifyChanged();

    const QByteArray body = reply->readAll();
    if (body.size() > maximumFeedBytes)
        return report(userInitiated, QStringLiteral("The update feed is larger than a release list can be."));
    if (const auto failure = HttpsRequests::failure(*reply))
        return report(userInitiated, QStringLiteral("The update feed could not be loaded: %1").arg(*failure));
    const auto key = UpdateFeed::decodePublicKey(
        m_deps.preferences->stringValue(UpdatePreferenceKeys::publicKey).value_or(QString()));
    const auto content = UpdateFeed::verify(body, key.valueOr(QByteArray()));
    if (!content)
        return report(userInitiated, content.error());
    if (content->rejectedCount)
        logWarning(updates(), QStringLiteral("update feed entries rejected"),
                   {{"count", content->rejectedCount}});
    if (content->verifiedReleases.empty() && content->rejectedCount)
        return report(userInitiated, QStringLiteral("The update feed could not be verified."));

    const auto newest = UpdateFeed::newestReleaseAfter(content->verifiedReleases, m_deps.currentVersion);
    logInfo(
        updates(), QStringLiteral("update check finished"),
        {{"current", m_deps.currentVersion}, {"offered", newest ? newest->version : QStringLiteral("none")}});
    if (!m_deps.userDriver)
        return;
    if (newest)
        m_deps.userDriver->showUpdateFound(*newest, m_deps.currentVersion);
    else if (userInitiated)
        m_deps.userDriver->showUpToDate(m_deps.currentVersion);
}

void FeedUpdateEngine::report(bool userInitiated, const QString& error)
{
    logWarning(updates(), QStringLiteral("update check failed"), {{"reason", error}});
    // Automatic checks fail quietly; the next one comes at its time.
    if (userInitiated && m_deps.userDriver)
        m_deps.userDriver->showUpdateError(error);
}

} // namespace vz
