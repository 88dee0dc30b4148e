#include "browser-bridge/BrowserArticleAppLaunchCoordinator.h"

#include <gtest/gtest.h>

#include <set>

using namespace vz;
using Source = BrowserArticleAppBundleResolutionSource;

namespace {

QUrl file(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

// Answers as told: at once, never (the completion is kept), or with a refusal.
class FakeLauncher : public BrowserArticleApplicationLaunching {
public:
    enum class Answer { accept, refuseWithReason, refuseWithoutReason, never };

    mutable bool running = false;
    // How many running checks after an accepted open the application takes to claim its name.
    int checksUntilRunning = 0;
    mutable std::optional<int> checksLeft;
    mutable int checks = 0;
    std::optional<QUrl> registered;
    Answer answer = Answer::accept;
    mutable int lookups = 0;
    QList<std::pair<QUrl, bool>> opened;
    Completion kept;

    bool isMainApplicationRunning() const override
    {
        ++checks;
        if (checksLeft && (*checksLeft)-- <= 0)
            running = true;
        return running;
    }
    std::optional<QUrl> applicationURL(const QString& bundleIdentifier) const override
    {
        ++lookups;
        EXPECT_EQ(bundleIdentifier, QStringLiteral("com.vevozozu.app"));
        return registered;
    }
    void openApplication(const QUrl& url, bool activates, Completion completion) override
    {
        opened.push_back({url, activates});
        switch (answer) {
        case Answer::accept:
            checksLeft = checksUntilRunning;
            return completion(true, std::nullopt);
        case Answer::refuseWithReason:
            return completion(false, QStringLiteral("The program is damaged."));
        case Answer::refuseWithoutReason:
            return completion(false, std::nullopt);
        case Answer::never:
            kept = std::move(completion);
        }
    }
};

struct Fixture {
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::set<QString> existing;

    BrowserArticleAppLaunchCoordinator coordinator(std::optional<QUrl> environment,
                                                   std::optional<QUrl> manifest = {},
                                                   std::optional<QUrl> dev = {}, double timeout = 2) const
    {
        return BrowserArticleAppLaunchCoordinator(
            {.environmentAppBundleURL = environment,
             .manifestAppBundleURL = manifest,
             .devFallbackAppBundleURL = dev,
             .launcher = launcher,
             .fileExists = [set = existing](const QUrl& url) { return set.count(url.toLocalFile()) > 0; },
             .timeoutSeconds = timeout});
    }
};

} // namespace

TEST(BrowserArticleAppLaunchCoordinator, Resolution)
{
    struct Case {
        const char* name;
        std::optional<QUrl> environment, manifest, registered, dev;
        std::optional<BrowserArticleAppBundleResolution> expected;
    };
    // Existing on disk: /opt/env/vevozozu, /opt/manifest/vevozozu, /usr/bin/vevozozu, /dev/builds/vevozozu.
    const Case cases[] = {
        {"environment first", file("/opt/env/vevozozu"), file("/opt/manifest/vevozozu"),
         file("/usr/bin/vevozozu"), std::nullopt,
         BrowserArticleAppBundleResolution{file("/opt/env/vevozozu"), Source::environment}},
        {"missing environment ends the search", file("/opt/gone/vevozozu"), file("/opt/manifest/vevozozu"),
         file("/usr/bin/vevozozu"), file("/dev/builds/vevozozu"), std::nullopt},
        {"manifest second", std::nullopt, file("/opt/manifest/vevozozu"), file("/usr/bin/vevozozu"),
         std::nullopt, BrowserArticleAppBundleResolution{file("/opt/manifest/vevozozu"), Source::manifest}},
        {"missing manifest ends the search", std::nullopt, file("/opt/gone/vevozozu"),
         file("/usr/bin/vevozozu"), std::nullopt, std::nullopt},
        {"registry, standardised", std::nullopt, std::nullopt, file("/usr/./lib/../bin/vevozozu"),
         std::nullopt, BrowserArticleAppBundleResolution{file("/usr/bin/vevozozu"), Source::launchServices}},
        {"missing registry entry goes on to the development build", std::nullopt, std::nullopt,
         file("/usr/gone/vevozozu"), file("/dev/builds/vevozozu"),
         BrowserArticleAppBundleResolution{file("/dev/builds/vevozozu"), Source::devFallback}},
        {"environment standardised", file("/opt/x/../env/./vevozozu"), std::nullopt, std::nullopt,
         std::nullopt, BrowserArticleAppBundleResolution{file("/opt/env/vevozozu"), Source::environment}},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.existing = {QStringLiteral("/opt/env/vevozozu"), QStringLiteral("/opt/manifest/vevozozu"),
                      QStringLiteral("/usr/bin/vevozozu"), QStringLiteral("/dev/builds/vevozozu")};
        f.launcher->registered = c.registered;
        EXPECT_EQ(f.coordinator(c.environment, c.manifest, c.dev).resolvedAppBundleURL(), c.expected)
            << c.name;
    }
}

TEST(BrowserArticleAppLaunchCoordinator, Outcomes)
{
    using A = FakeLauncher::Answer;
    struct Case {
        const char* name;
        bool running;
        bool bundleExists;
        A answer;
        BrowserArticleAppLaunchResult expected;
        int opens;
    };
    const Case cases[] = {
        {"already running, even without a program",
         true,
         false,
         A::accept,
         {true, QStringLiteral("Vevozozu is already running.")},
         0},
        {"no program",
         false,
         false,
         A::accept,
         {false, QStringLiteral("could not find a Vevozozu application to launch")},
         0},
        {"accepted",
         false,
         true,
         A::accept,
         {true, QStringLiteral("Asked the system to launch Vevozozu in the background.")},
         1},
        {"refused with a reason",
         false,
         true,
         A::refuseWithReason,
         {false, QStringLiteral("The program is damaged.")},
         1},
        {"refused without one",
         false,
         true,
         A::refuseWithoutReason,
         {false, QStringLiteral("the system did not accept the Vevozozu launch request")},
         1},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.bundleExists)
            f.existing = {QStringLiteral("/opt/My Apps/vevozozu")};
        f.launcher->running = c.running;
        f.launcher->answer = c.answer;
        EXPECT_EQ(f.coordinator(file("/opt/My Apps/vevozozu")).launchIfNeeded(), c.expected) << c.name;
        EXPECT_EQ(f.launcher->opened.size(), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(f.launcher->opened.front(), std::pair(file("/opt/My Apps/vevozozu"), false)) << c.name;
        }
        if (c.running) {
            EXPECT_EQ(f.launcher->lookups, 0);
        }
    }
}

TEST(BrowserArticleAppLaunchCoordinator, NoAnswerBeforeTheDeadlineIsATimeoutAndALateAnswerChangesNothing)
{
    Fixture f;
    f.existing = {QStringLiteral("/opt/My Apps/vevozozu")};
    f.launcher->answer = FakeLauncher::Answer::never;
    const auto result = f.coordinator(file("/opt/My Apps/vevozozu"), {}, {}, 0.05).launchIfNeeded();
    // No path: the message goes to the browser.
    EXPECT_EQ(result, (BrowserArticleAppLaunchResult{
                          false, QStringLiteral("timed out asking the system to launch Vevozozu")}));
    // The completion still owns its state after the wait has gone.
    ASSERT_TRUE(f.launcher->kept);
    f.launcher->kept(true, std::nullopt);
}

TEST(BrowserArticleAppLaunchCoordinator, OneCoordinatorStartsTheApplicationOnceAndWaitsForItsName)
{
    Fixture f;
    f.existing = {QStringLiteral("/opt/vevozozu")};
    f.launcher->checksUntilRunning = 3;
    const auto coordinator = f.coordinator(file("/opt/vevozozu"));
    EXPECT_EQ(coordinator.launchIfNeeded(),
              (BrowserArticleAppLaunchResult{
                  true, QStringLiteral("Asked the system to launch Vevozozu in the background.")}));
    EXPECT_TRUE(f.launcher->running) << "the call returned once the name was there";
    EXPECT_EQ(f.launcher->checks, 1 + 4);

    // One that never claims its name: later messages find it starting and start nothing more.
    Fixture slow;
    slow.existing = {QStringLiteral("/opt/vevozozu")};
    slow.launcher->checksUntilRunning = 1'000'000;
    const auto once = slow.coordinator(file("/opt/vevozozu"), {}, {}, 0.05);
    EXPECT_TRUE(once.launchIfNeeded().ok);
    for (int message = 0; message < 20; ++message)
        EXPECT_EQ(once.launchIfNeeded(),
                  (BrowserArticleAppLaunchResult{true, QStringLiteral("Vevozozu is starting.")}));
    EXPECT_EQ(slow.launcher->opened.size(), 1);

    // A refused start is no start: the next message tries again.
    Fixture refused;
    refused.existing = {QStringLiteral("/opt/vevozozu")};
    refused.launcher->answer = FakeLauncher::Answer::refuseWithReason;
    const auto again = refused.coordinator(file("/opt/vevozozu"));
    EXPECT_FALSE(again.launchIfNeeded().ok);
    EXPECT_FALSE(again.launchIfNeeded().ok);
    EXPECT_EQ(refused.launcher->opened.size(), 2);
}

TEST(BrowserArticleAppLaunchCoordinator, AnAnswerBeforeOpenReturnsIsSeenWithAZeroWait)
{
    Fixture f;
    f.existing = {QStringLiteral("/opt/vevozozu")};
    EXPECT_TRUE(f.coordinator(file("/opt/vevozozu"), {}, {}, 0.0004).launchIfNeeded().ok);
    f.launcher->running = false;
    f.launcher->checksLeft.reset();
    f.launcher->answer = FakeLauncher::Answer::never;
    EXPECT_FALSE(f.coordinator(file("/opt/vevozozu"), {}, {}, 0.0004).launchIfNeeded().ok);
}

TEST(BrowserArticleAppLaunchCoordinator, TimeoutMilliseconds)
{
    const std::pair<double, qint64> cases[] = {
        {2, 2000},
        {0.0004, 0},
        {0.0019, 1},
        {-1, 0},
        {std::nan(""), 0},
        {INFINITY, 100000000000},
        {1e300, 100000000000},
    };
    Fixture f;
    for (const auto& [seconds, ms] : cases)
        EXPECT_EQ(f.coordinator(std::nullopt, {}, {}, seconds).timeoutMilliseconds(), ms) << seconds;
}
