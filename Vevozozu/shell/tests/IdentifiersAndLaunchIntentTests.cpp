/*
 * Checks the strings and decisions of the shell that other parts rely on: interface identifiers,
 * the wording for the accessibility permission, the installation folder, whether a launch counts
 * as a background one, and what a duplicate instance does. The launch test pairs inbox stores in a
 * temporary directory with a fake request store. The single-instance tests replace the claim with
 * a lambda and the session bus with an in-process center that records its posts. Both decision
 * tests walk a table of cases, and each case starts from emptied inboxes or a new center so that
 * nothing carries over.
 */
#include "Vevozozu/shell/InterfaceIdentifiers.h"
#include "Vevozozu/shell/LaunchIntent.h"
#include "Vevozozu/shell/SingleInstance.h"

#include "platform/distributed-notifications/InProcessNotificationCenter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(InterfaceIdentifiers, fixedAndPerRowIdentifiers)
{
    EXPECT_EQ(InterfaceIdentifiers::menuBarStatusButton(), "vevozozu.menu-bar-status-button");
    EXPECT_EQ(InterfaceIdentifiers::readNowPlayerWindow(), "vevozozu.read-now-player-window");
    EXPECT_EQ(InterfaceIdentifiers::hugeReaderWindow(), "vevozozu.huge-reader-window");
    EXPECT_EQ(InterfaceIdentifiers::hugeReaderPanelsButton(), "vevozozu.huge-reader-panels-button");
    EXPECT_EQ(InterfaceIdentifiers::playlistList(), "vevozozu.playlist-list");
    EXPECT_EQ(InterfaceIdentifiers::playlistSearchField(), "vevozozu.playlist-search-field");
    // Compares addresses, not text: two calls must give a reference to the same string, so
    // returning by value would not even compile here.
    EXPECT_EQ(&InterfaceIdentifiers::hugeReaderWindow(), &InterfaceIdentifiers::hugeReaderWindow());
    // Braces and capitals in the input show the normal form: the row identifiers end in the
    // lowercase UUID without braces.
    const QUuid item("{6F9619FF-8B86-D011-B42D-00CF4FC964FF}");
    EXPECT_EQ(InterfaceIdentifiers::playlistRowIdentifier(item),
              "vevozozu.playlist-row.6f9619ff-8b86-d011-b42d-00cf4fc964ff");
    EXPECT_EQ(InterfaceIdentifiers::playlistPlayButtonIdentifier(item),
              "vevozozu.playlist-play.6f9619ff-8b86-d011-b42d-00cf4fc964ff");
}

TEST(AccessibilityPermissionState, rawValuesAndExplanations)
{
    // Each state must survive the trip to its raw value and back.
    for (auto state : {AccessibilityPermissionState::granted, AccessibilityPermissionState::notGranted}) {
        EXPECT_EQ(accessibilityPermissionStateFromRawValue(rawValue(state)), state);
        const QString sentence = accessibilityPermissionExplanation(state);
        EXPECT_TRUE(sentence.startsWith("Vevozozu ") && sentence.endsWith('.')) << sentence.toStdString();
    }
    // Parsing is exact: a different case, a leading space or an empty string gives no state
    // instead of a nearest match.
    for (const char* raw : {"Granted", "", "notgranted", " granted"})
        EXPECT_FALSE(accessibilityPermissionStateFromRawValue(raw)) << raw;
}

TEST(AppIdentityDiagnostics, theInstallationIsTheFolderAboveBin)
{
    // A last folder named bin is dropped, so /opt/vevozozu/bin/vevozozu gives /opt/vevozozu.
    EXPECT_EQ(AppIdentityDiagnostics::forExecutable("/opt/vevozozu/bin/vevozozu").installedPath,
              "/opt/vevozozu");
    // Without a bin folder the executable's own folder is the answer, as for a test binary in a
    // build tree.
    EXPECT_EQ(AppIdentityDiagnostics::forExecutable("/work/build/tests/vz_tests").installedPath,
              "/work/build/tests");
    EXPECT_EQ(AppIdentityDiagnostics::forExecutable("/opt/vevozozu/bin/vevozozu").bundleIdentifier,
              "com.vevozozu.app");
}

// Only readPendingRequest matters to the launch decision.
class FakeShortcutRequests final : public ShortcutLaunchRequestStoring {
public:
    // Starts as a successful read that found nothing, which differs from the failure a test can
    // assign to it.
    Outcome<std::optional<ShortcutLaunchRequest>> pending = std::optional<ShortcutLaunchRequest>{};
    // Shows that the resolver asked the store at all; a result of false alone would not prove it.
    int reads = 0;
    Outcome<std::optional<ShortcutLaunchRequest>> readPendingRequest() override
    {
        ++reads;
        return pending;
    }
    Outcome<Unit> writePendingRequest(const ShortcutLaunchRequest&) override { return Unit{}; }
    Outcome<Unit> removePendingRequest() override { return Unit{}; }
    Outcome<Unit> removePendingRequest(const QUuid&) override { return Unit{}; }
    // Deciding how to launch may only look at the request. Acknowledging or taking it here would
    // use it up before it is carried out, so both calls fail the test.
    Outcome<std::optional<ShortcutLaunchRequest>> acknowledge() override
    {
        ADD_FAILURE() << "acknowledged";
        return pending;
    }
    Outcome<bool> isAcknowledged(const QUuid&) override { return false; }
    Outcome<Unit> removeAcknowledgement(const QUuid&) override { return Unit{}; }
    Outcome<std::optional<ShortcutLaunchRequest>> takePendingRequest() override
    {
        ADD_FAILURE() << "taken";
        return pending;
    }
};

TEST(LaunchIntent, pendingRequestsAndInboxItemsMakeABackgroundLaunch)
{
    QTemporaryDir dir;
    const BrowserArticleInboxStore appInbox(QUrl::fromLocalFile(dir.filePath("app-inbox")));
    const BrowserArticleInboxStore safariInbox(QUrl::fromLocalFile(dir.filePath("safari-inbox")));
    // /dev/null is a device, not a folder, so no inbox can be opened or created beneath it.
    const BrowserArticleInboxStore unreadable(QUrl::fromLocalFile("/dev/null/inbox"));
    BrowserArticleInboxEnvelope envelope;
    envelope.article = {"https://example.com/a", "A", std::nullopt, "<p>A</p>", "A", std::nullopt};
    const auto request =
        ShortcutLaunchRequest::make(AppShortcutKind::readSelection, QDateTime::currentDateTimeUtc());

    enum class Pending { none, request, unreadable };
    // One source with something in it is enough for a background launch. A source that cannot be
    // read counts as empty, so a damaged store leads to an ordinary foreground launch.
    struct Case {
        const char* name;
        Pending shortcut;
        bool appItem, safariItem, unreadableInbox;
        bool background;
    } cases[] = {
        {"nothing pending", Pending::none, false, false, false, false},
        {"a pending request", Pending::request, false, false, false, true},
        {"an item in the app inbox", Pending::none, true, false, false, true},
        {"an item in the Safari inbox", Pending::none, false, true, false, true},
        {"an unreadable request store", Pending::unreadable, false, false, false, false},
        {"an unreadable inbox", Pending::none, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both inboxes share one temporary directory across the cases. Without this removal the
        // item written for the third case would still be there in the fifth and turn its expected
        // false into true.
        QDir(dir.filePath("app-inbox")).removeRecursively();
        QDir(dir.filePath("safari-inbox")).removeRecursively();
        if (c.appItem)
            ASSERT_TRUE(appInbox.write(envelope).ok());
        if (c.safariItem)
            ASSERT_TRUE(safariInbox.write(envelope).ok());
        auto requests = std::make_shared<FakeShortcutRequests>();
        if (c.shortcut == Pending::request)
            requests->pending = std::optional<ShortcutLaunchRequest>(request);
        if (c.shortcut == Pending::unreadable)
            requests->pending = fail(ShortcutLaunchRequestError{"The pending shortcut request is damaged."});
        const VevozozuLaunchIntentResolver resolver(requests, c.unreadableInbox ? unreadable : appInbox,
                                                    safariInbox);
        EXPECT_EQ(resolver.isBackgroundLaunch(), c.background);
        // Checked in every case, also where an inbox item alone settles the answer; the number of
        // reads beyond the first is left open.
        EXPECT_GE(requests->reads, 1);
    }
}

TEST(SingleInstance, aSecondInstancePostsTheReopenRequestOnlyInTheForeground)
{
    // Only a name held by another instance stops the launch, and the background flag then decides
    // whether the first instance is asked to reopen. Without a session bus nobody can be asked, so
    // the application carries on.
    struct Case {
        ApplicationInstanceClaim claim;
        bool background;
        bool continues;
        bool posts;
    } cases[] = {
        {ApplicationInstanceClaim::claimed, false, true, false},
        {ApplicationInstanceClaim::heldByAnother, false, false, true},
        {ApplicationInstanceClaim::heldByAnother, true, false, false},
        {ApplicationInstanceClaim::noSessionBus, false, true, false},
    };
    for (const Case& c : cases) {
        InProcessNotificationCenter center;
        int terminations = 0;
        const bool continues =
            resolveDuplicateLaunch(c.background, {[&] { return c.claim; }, &center, [&] { ++terminations; }});
        EXPECT_EQ(continues, c.continues);
        // The return value and the termination callback must agree: a launch that does not
        // continue terminates exactly once, one that continues never does.
        EXPECT_EQ(terminations, c.continues ? 0 : 1);
        // The whole list is compared, so a second post or a wrong object fails as well as a
        // missing one.
        const QList<InProcessNotificationCenter::Posted> expected =
            c.posts
                ? QList<InProcessNotificationCenter::Posted>{{"com.vevozozu.app.foreground-reopen-request",
                                                              QString("com.vevozozu.app")}}
                : QList<InProcessNotificationCenter::Posted>{};
        EXPECT_EQ(center.posted(), expected);
    }
}

TEST(SingleInstance, observersFilterByObjectAndStopWhenReleased)
{
    InProcessNotificationCenter center;
    // The counters are declared before the observers whose callbacks refer to them, so they
    // outlive those callbacks.
    int reopens = 0;
    int imports = 0;
    auto reopen = std::make_unique<DuplicateLaunchReopenRequestObserver>(center, [&] { ++reopens; });
    auto import = std::make_unique<BrowserArticleImportNotificationObserver>(center, [&] { ++imports; });
    const QString reopenName = foregroundReopenRequestNotificationName();
    // Of these three posts only the first carries the application's own identifier; another
    // object, or none, must not reopen anything, which leaves the count at 1.
    center.post(reopenName, QString("com.vevozozu.app"));
    center.post(reopenName, QString("com.example.other"));
    center.post(reopenName);
    // Import notifications count whatever their object is, so both posts arrive and the count is
    // 2.
    center.post("com.vevozozu.browserArticleInboxDidChange");
    center.post("com.vevozozu.browserArticleInboxDidChange", QString("anything"));
    EXPECT_EQ(reopens, 1);
    EXPECT_EQ(imports, 2);
    // Destroying an observer ends its subscription: the two posts that follow leave the counts at
    // 1 and 2.
    reopen.reset();
    import.reset();
    center.post(reopenName, QString("com.vevozozu.app"));
    center.post("com.vevozozu.browserArticleInboxDidChange");
    EXPECT_EQ(reopens, 1);
    EXPECT_EQ(imports, 2);
}

} // namespace
} // namespace vz
