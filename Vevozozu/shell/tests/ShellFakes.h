#pragma once
// Test doubles of the shell's seams.

#include "Vevozozu/shell/AppUpdateController.h"
#include "Vevozozu/shell/MainMenu.h"

#include <QStringList>

namespace vz::testing {

class FakeUpdateEngine final : public AppUpdateEngine {
public:
    bool can = false;
    bool automatic = false;
    std::optional<QDateTime> last;
    int starts = 0;
    int checks = 0;
    bool canCheckForUpdates() const override { return can; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { automatic = enabled; }
    std::optional<QDateTime> lastUpdateCheckDate() const override { return last; }
    void startUpdater() override { ++starts; }
    void checkForUpdates() override { ++checks; }
    void change() { notifyChanged(); }
};

class RecordingMenuHost final : public ApplicationMenuHost, public ApplicationWindowing {
public:
    QStringList calls;
    std::optional<QString> keyWindow;
    void showAboutNoticesWindow() override { calls << "about"; }
    void showSettingsWindow() override { calls << "settings"; }
    void showOnboardingWindow() override { calls << "onboarding"; }
    void openWorkspace() override { calls << "workspace"; }
    void openPlaylist() override { calls << "playlist"; }
    void openSupport() override { calls << "support"; }
    void requestQuit() override { calls << "quit"; }
    std::optional<QString> keyWindowIdentifier() const override { return keyWindow; }
    void zoomKeyWindow() override { calls << "zoom"; }
    void minimizeKeyWindow() override { calls << "minimize"; }
    void closeKeyWindow() override { calls << "close"; }
    void hideApplicationWindows() override { calls << "hide"; }
    void bringAllToFront() override { calls << "front"; }
    void sendToFocusedItem(QKeySequence::StandardKey key) override
    {
        calls << QStringLiteral("key %1").arg(int(key));
    }
};

} // namespace vz::testing
