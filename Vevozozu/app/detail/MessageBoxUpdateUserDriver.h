#pragma once
// Where a user's update check shows its progress and result: an alert for each outcome. Automatic
// checks show only a found release.

#include "Vevozozu/shell/FeedUpdateEngine.h"

namespace vz {

class MessageBoxUpdateUserDriver final : public AppUpdateUserDriver {
public:
    void showUpdateCheckInProgress() override {}
    void showUpdateFound(const UpdateRelease& release, const QString& currentVersion) override;
    void showUpToDate(const QString& currentVersion) override;
    void showUpdateError(const QString& message) override;
};

} // namespace vz
