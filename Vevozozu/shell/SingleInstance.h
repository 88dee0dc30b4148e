#pragma once
// One running instance per user. The first instance owns "com.vevozozu.app" on the session bus; a second
// one started by the user asks it to come forward (the foreground reopen request) and quits, and one
// started for pending work quits silently, leaving the work to the instance that runs. The running
// instance answers the request by reopening its windows and activating itself: on this desktop a process
// cannot raise another's windows, so "activate the other instance" is the first instance's own step.
//
// Also the two notification observers of the application: the reopen request and the browser's
// "new article" announcement.

#include "platform/app-instance/ApplicationInstanceClaim.h"
#include "platform/distributed-notifications/DistributedNotificationCenter.h"

#include <QString>

#include <functional>
#include <memory>

namespace vz {

// "com.vevozozu.app.foreground-reopen-request", built once.
const QString& foregroundReopenRequestNotificationName();

struct DuplicateLaunchEnvironment {
    std::function<ApplicationInstanceClaim()> claimInstance;
    DistributedNotificationCenter* notificationCenter = nullptr;
    // Asks this application to quit through its normal quit handling.
    std::function<void()> requestTermination;
};

// True when this process is the only instance and launching goes on; false when another instance runs,
// in which case this process has already asked to terminate. Without a session bus there is nobody to
// tell apart, so launching goes on.
bool resolveDuplicateLaunch(bool isBackgroundLaunch, const DuplicateLaunchEnvironment& environment);

// Registered while it lives; the handler runs on the thread that created it.
class DuplicateLaunchReopenRequestObserver {
public:
    DuplicateLaunchReopenRequestObserver(DistributedNotificationCenter& center,
                                         std::function<void()> handler);

private:
    std::unique_ptr<DistributedNotificationObservation> m_observation;
};

// Any object: the native-messaging host posts the name alone.
class BrowserArticleImportNotificationObserver {
public:
    BrowserArticleImportNotificationObserver(DistributedNotificationCenter& center,
                                             std::function<void()> handler);

private:
    std::unique_ptr<DistributedNotificationObservation> m_observation;
};

} // namespace vz
