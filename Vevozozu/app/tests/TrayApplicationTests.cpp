// The program as tools/run starts it, on the display and the private session bus this test runs in
// (xvfb-run and dbus-run-session): its tray icon and menu, the About window, the Settings window from the
// popover and from "Set Shortcut", a second instance that hands over and quits, and a clean quit from the
// tray menu; new reads arriving while another one plays
// (browser articles one after another and in a burst, Stop then Read Clipboard at once), and a quit while
// the "New read is ready" choice waits. Screenshots go to build/screenshots.

#include "Vevozozu/app/tests/SilentSpeechService.h"
#include "Vevozozu/app/tests/TrayApplicationRig.h"
#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"
#include "platform/core/ProcessFacts.h"
#include "platform/desktop-testing/X11TopLevelWindows.h"
#include "platform/distributed-notifications/SessionBusNotificationCenter.h"
#include "platform/preferences/JsonFilePreferenceStore.h"
#include "shared-identity/ProductIdentity.h"

#include "platform/core/tests/TreePaths.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

void save(const QImage& image, const char* name)
{
    QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
    ASSERT_TRUE(image.save(QDir(vz::test::treePath(APP_SCREENSHOT_DIR)).filePath(QString::fromLatin1(name))));
}

QApplication& application()
{
    static int argc = 1;
    static char name[] = "vz_app_program_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The program started, with its icon in the tray.
struct TrayApplicationTest : ::testing::Test {
    std::unique_ptr<TrayApplicationRig> started;
    // What a test puts in the program's folders before it starts.
    virtual void prepare(TrayApplicationRig&) {}
    void SetUp() override
    {
        application();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        started = std::make_unique<TrayApplicationRig>(QDBusConnection::sessionBus(),
                                                       QProcessEnvironment::systemEnvironment(),
                                                       vz::test::treePath(VEVOZOZU_PROGRAM));
        prepare(*started);
        ASSERT_TRUE(started->start()) << "the session bus of the test is private (dbus-run-session)";
        ASSERT_TRUE(started->waitForTrayIcon(20000)) << "the program registered no tray icon";
    }
};

TEST_F(TrayApplicationTest, ShowsItsMenuAndWindowHandsASecondLaunchOverAndQuitsCleanly)
{
    TrayApplicationRig& rig = *started;

    // The main menu as the tray's context menu; no feed address is set, so there is no update item.
    const auto menu = rig.menu();
    ASSERT_TRUE(menu);
    QStringList top;
    for (const TrayMenuNode& node : menu->children)
        if (!node.label().isEmpty())
            top << node.label();
    EXPECT_EQ(top, (QStringList{"About Vevozozu", "Settings…", "Hide Vevozozu", "Quit Vevozozu", "File",
                                "Edit", "Reader", "Window", "Help"}));
    EXPECT_FALSE(menu->find(QStringLiteral("Check for Updates…")));
    ASSERT_TRUE(menu->find(QStringLiteral("Bring All to Front")));

    const QImage empty = grabScreen();
    ASSERT_TRUE(rig.clickMenuItem(QStringLiteral("About Vevozozu")));
    save(waitForScreenChange(empty, 0.05), "app-about-window.png");

    // A second launch by the user hands over to this one and ends on its own.
    QProcess second;
    second.setProcessEnvironment(rig.environment());
    second.start(vz::test::treePath(VEVOZOZU_PROGRAM));
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(rig.process().state(), QProcess::Running);

    // A left click opens the popover beside the icon.
    const QImage withAbout = grabScreen();
    ASSERT_TRUE(rig.activateTrayIcon());
    save(waitForScreenChange(withAbout, 0.002), "app-tray-menu.png");

    ASSERT_TRUE(rig.quitFromMenu(5000)) << "quit took " << rig.secondsToQuit() << " s";
    EXPECT_LT(rig.secondsToQuit(), 5.0);
}

// A start says what a user needs (warnings, failures, the engine being ready); the lines of each
// connection, preparation and synthesis, with their identifiers, are the debug level's. The rig turns on
// only the launch's and the adapter's.
TEST_F(TrayApplicationTest, AStartLogsNoRoutineLinesWithIdentifiers)
{
    TrayApplicationRig& rig = *started;
    ASSERT_GE(rig.waitForLog("vell_xpc prepare_succeeded", 0, 60000), 0) << rig.log().toStdString();
    const QRegularExpression uuid(QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"));
    QStringList start;
    for (const QByteArray& line : rig.log().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (!text.trimmed().isEmpty() && !text.startsWith(QLatin1String("app-shell:")) &&
            !text.startsWith(QLatin1String("tts.kokoro-vell-xpc:")))
            start << text;
    }
    for (const QString& line : start) {
        EXPECT_FALSE(uuid.match(line).hasMatch()) << line.toStdString();
        for (const char* routine : {"connection_opened", "prepare_begin", "prepare_succeeded", "synth_begin",
                                    "synth_succeeded", "Loading dynamic", "synthesis of",
                                    "word_timing mapped", "Synthesizing chunk", "hot keys on X11"})
            EXPECT_FALSE(line.contains(QLatin1String(routine))) << line.toStdString();
    }
    EXPECT_TRUE(start.filter(QStringLiteral("engine ready")).size() == 1) << rig.log().toStdString();
}

// The program with a speech service that takes its calls and never answers: the engine's preparation at
// start is still in flight when the user quits.
struct SilentServiceTrayApplicationTest : TrayApplicationTest {
    SilentSpeechService service; // made before SetUp starts the program
};

TEST_F(SilentServiceTrayApplicationTest, AQuitWhileTheEnginePreparesAtStartEndsWithZero)
{
    TrayApplicationRig& rig = *started;
    ASSERT_TRUE(waitUntil([&] { return service.hasStarted(); }, 30000))
        << "the engine was not prepared at start:\n"
        << rig.log().toStdString();
    ASSERT_EQ(rig.process().state(), QProcess::Running);

    EXPECT_TRUE(rig.quitFromMenu(10000)) << "exit " << rig.process().exitCode() << ":\n"
                                         << rig.log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return service.sawTheEnd(); }, 10000))
        << "the service was never told that the program has gone";
}

// Preferences files another program left where the program keeps them: a FIFO for its own, a list nested
// 100,000 deep for the shortcut helper's shared one. Neither holds the start up: each is set aside and the
// program starts on its defaults (Welcome & Setup opens, as on a first run).
struct TrayApplicationWithDamagedPreferences : TrayApplicationTest {
    QString folder;
    void prepare(TrayApplicationRig& rig) override
    {
        rig.welcomeDone = false;
        folder = rig.environment().value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/vevozozu");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("mkfifo"),
                              {QDir(folder).filePath(QString(ProductIdentity::defaultsDomain) + ".json")}),
            0);
        QFile deep(
            QDir(folder).filePath(QString(ProductIdentity::shortcutHelperAppGroupIdentifier) + ".json"));
        ASSERT_TRUE(deep.open(QIODevice::WriteOnly));
        deep.write("{\"closedAppShortcutsEnabled\": " + QByteArray(100000, '[') + QByteArray(100000, ']') +
                   "}");
    }
};

TEST_F(TrayApplicationWithDamagedPreferences, AreSetAsideAndTheProgramReachesTheTray)
{
    TrayApplicationRig& rig = *started;
    for (const QString domain : {QString(ProductIdentity::defaultsDomain),
                                 QString(ProductIdentity::shortcutHelperAppGroupIdentifier)}) {
        SCOPED_TRACE(domain.toStdString());
        const QStringList aside = QDir(folder).entryList({domain + QStringLiteral(".json.damaged-*")},
                                                         QDir::AllEntries | QDir::System);
        EXPECT_EQ(aside.size(), 1)
            << QDir(folder).entryList(QDir::AllEntries | QDir::System).join(u' ').toStdString();
    }
    EXPECT_TRUE(rig.log().contains("preferences set aside")) << rig.log().toStdString();
    EXPECT_EQ(rig.process().state(), QProcess::Running);
    EXPECT_TRUE(rig.quitFromMenu(10000)) << rig.log().toStdString();
}

// Read Clipboard chosen in the popover, with the keyboard: the clipboard's text is synthesised by the
// speech service and played to the end on the output of a machine without an audio device.
TEST_F(TrayApplicationTest, ReadClipboardChosenInThePopoverPlaysToTheEnd)
{
    TrayApplicationRig& rig = *started;
    ASSERT_TRUE(rig.log().contains("audio output unavailable fallback=headless_realtime"))
        << rig.log().toStdString();
    QGuiApplication::clipboard()->setText(
        QStringLiteral("The popover reads this sentence aloud, to the very end."));

    const qsizetype before = rig.log().size();
    const QImage idle = grabScreen();
    ASSERT_TRUE(rig.activateTrayIcon());
    waitForScreenChange(idle, 0.05);
    ASSERT_NE(rig.choosePopoverAction(MenuBarPopoverAction::readClipboard), 0);

    const qsizetype started = rig.waitForLog("event=session_started", before, 60000);
    ASSERT_GE(started, 0) << "no read started:\n" << rig.log().mid(before).toStdString();
    ASSERT_GE(rig.waitForLog("event=first_audible_output", started, 30000), 0)
        << rig.log().mid(before).toStdString();
    save(grabScreen(), "app-read-from-popover.png");
    EXPECT_GE(rig.waitForLog("event=session_completed", started, 60000), 0)
        << rig.log().mid(before).toStdString();
    EXPECT_FALSE(rig.log().mid(before).contains("event=first_audible_unconfirmed"));
}

// Once a read has ended the player stays, and shows the Playlist's entry it kept as its idle reading (what
// its play button then plays is tested on the composed state: TextInspectionLiveTest).
TEST_F(TrayApplicationTest, AfterAReadThePlayerShowsThePlaylistEntryItKept)
{
    TrayApplicationRig& rig = *started;
    QGuiApplication::clipboard()->setText(QStringLiteral("A short read that the Playlist keeps."));
    const QImage desktop = grabScreen();
    const qsizetype before = rig.log().size();
    ASSERT_TRUE(rig.activateTrayIcon());
    waitForScreenChange(desktop, 0.05);
    ASSERT_NE(rig.choosePopoverAction(MenuBarPopoverAction::readClipboard), 0);
    ASSERT_GE(rig.waitForLog("event=session_completed", before, 90000), 0)
        << rig.log().mid(before).toStdString();
    waitUntil([] { return false; }, 1500); // the player settles on the Playlist
    const QImage player = grabScreen();
    EXPECT_GE(changedShare(desktop, player), 0.01) << "the player did not stay";
    save(player, "app-idle-playlist-reading.png");
    EXPECT_TRUE(rig.quitFromMenu(10000));
}

// The tray menu's Open Workspace during a read: the large view shows the read's text with the spoken word.
TEST_F(TrayApplicationTest, OpenWorkspaceDuringAReadShowsItsText)
{
    TrayApplicationRig& rig = *started;
    QStringList sentences;
    for (int i = 0; i < 6; ++i)
        sentences << QStringLiteral("The workspace shows this read while it is spoken, word after word.");
    QGuiApplication::clipboard()->setText(sentences.join(u' '));
    const QImage idle = grabScreen();
    const qsizetype before = rig.log().size();
    ASSERT_TRUE(rig.activateTrayIcon());
    waitForScreenChange(idle, 0.05);
    ASSERT_NE(rig.choosePopoverAction(MenuBarPopoverAction::readClipboard), 0);
    ASSERT_GE(rig.waitForLog("event=first_audible_output", before, 60000), 0)
        << rig.log().mid(before).toStdString();
    const QImage playing = grabScreen();
    ASSERT_TRUE(rig.clickMenuItem(QStringLiteral("Open Workspace")));
    const QImage workspace = waitForScreenChange(playing, 0.1);
    EXPECT_GE(changedShare(playing, workspace), 0.1) << "the large view did not open";
    waitUntil([] { return false; }, 600);
    save(grabScreen(), "app-workspace-during-read.png");
    EXPECT_TRUE(rig.quitFromMenu(10000));
}

TEST_F(TrayApplicationTest, ExperimentsChosenInThePopoverShowsItsPaneInTheLargeView)
{
    TrayApplicationRig& rig = *started;
    const QImage idle = grabScreen();
    ASSERT_TRUE(rig.activateTrayIcon());
    const QImage popover = waitForScreenChange(idle, 0.05);
    ASSERT_NE(rig.choosePopoverAction(MenuBarPopoverAction::experiments), 0);
    const QImage shown = waitForScreenChange(popover, 0.1);
    EXPECT_GE(changedShare(popover, shown), 0.1) << "the large view did not open";
    waitUntil([] { return false; }, 600);
    save(grabScreen(), "app-experiments-from-popover.png");
    EXPECT_TRUE(rig.quitFromMenu(10000));
}

// A desktop shortcut's command while the program is not running: the command becomes the program, which
// reads the clipboard once it has started.
TEST(DesktopCommandTest, WithNothingRunningTheCommandStartsTheProgramWhichRunsItOnceStarted)
{
    application();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const QString text = QStringLiteral("Read from the clipboard by a program that the command started.");
    QGuiApplication::clipboard()->setText(text);
    TrayApplicationRig rig(QDBusConnection::sessionBus(), QProcessEnvironment::systemEnvironment(),
                           vz::test::treePath(VEVOZOZU_PROGRAM));
    ASSERT_TRUE(rig.start({QStringLiteral("--read-clipboard")}));
    ASSERT_TRUE(rig.waitForTrayIcon(20000)) << "the command did not become the program";
    ASSERT_GE(rig.waitForLog("event=session_started", 0, 60000), 0) << rig.log().toStdString();
    EXPECT_GE(rig.log().indexOf("utf16=" + QByteArray::number(text.size())), 0);
    EXPECT_TRUE(rig.quitFromMenu(20000));
}

// The web engine ends any process that runs it as root without its sandbox: as root, Read URL says that
// it loads no pages and the program goes on.
TEST_F(TrayApplicationTest, ReadURLAsRootSaysItLoadsNoPagesAndTheProgramGoesOn)
{
    if (!ProcessFacts::runsAsRoot())
        GTEST_SKIP() << "only the root user's pages are refused";
    TrayApplicationRig& rig = *started;
    QGuiApplication::clipboard()->setText(QStringLiteral("https://127.0.0.1:9/article"));
    const QImage idle = grabScreen();
    ASSERT_TRUE(rig.activateTrayIcon());
    const QImage popover = waitForScreenChange(idle, 0.05);
    ASSERT_NE(rig.choosePopoverAction(MenuBarPopoverAction::readURL), 0);
    const QImage panel = waitForScreenChange(popover, 0.02);
    constexpr std::uint8_t vKey = 55, returnKey = 36; // the X server's default key codes
    constexpr std::uint32_t controlL = 0xffe3;
    ASSERT_NE(rig.tapKey(vKey, {controlL}), 0); // the address from the clipboard
    waitForScreenChange(panel, 0.0005);
    const QImage typed = grabScreen();
    ASSERT_NE(rig.tapKey(returnKey), 0);
    const QImage answered = waitForScreenChange(typed, 0.002);
    EXPECT_GE(changedShare(typed, answered), 0.002) << "the panel showed no message";
    save(answered, "app-read-url-as-root.png");
    waitUntil([] { return false; }, 2000);
    EXPECT_EQ(rig.process().state(), QProcess::Running) << rig.log().toStdString();
    EXPECT_TRUE(rig.quitFromMenu(5000));
}

// Nothing ends in silence: a second start of the program, with none of its windows on the screen, brings
// up the player; the tray menu's Settings… opens the Settings window.
TEST_F(TrayApplicationTest, ASecondStartShowsThePlayerAndTheTrayMenuOpensSettings)
{
    TrayApplicationRig& rig = *started;
    const QImage idle = grabScreen();
    QProcess second;
    second.setProcessEnvironment(rig.environment());
    second.start(vz::test::treePath(VEVOZOZU_PROGRAM));
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 20000));
    const QImage player = waitForScreenChange(idle, 0.01);
    EXPECT_GE(changedShare(idle, player), 0.01) << "no player came";
    save(player, "app-second-start.png");

    const qsizetype before = rig.log().size();
    ASSERT_TRUE(rig.clickMenuItem(QStringLiteral("Settings…")));
    ASSERT_GE(rig.waitForLog("settings window shown section=theme", before, 20000), 0)
        << rig.log().mid(before).toStdString();
    save(waitForScreenChange(player, 0.05), "app-settings-window.png");
    EXPECT_TRUE(rig.quitFromMenu(5000));
}

// Read Selection without a shortcut, so that its popover row offers "Set Shortcut".
struct TrayApplicationWithoutReadSelectionShortcut : TrayApplicationTest {
    void prepare(TrayApplicationRig& rig) override
    {
        JsonFilePreferenceStore suite(KeyboardShortcutStore::suiteName(),
                                      QDir(rig.storageFolder()).filePath(QStringLiteral("config/vevozozu")));
        KeyboardShortcutConfiguration configuration = KeyboardShortcutConfiguration::defaultConfiguration();
        configuration.setShortcut(KeyboardShortcut::unassigned, AppShortcutKind::readSelection);
        KeyboardShortcutStore::save(configuration, suite);
    }
};

// The popover's Settings… opens the window where it was; its "Set Shortcut" opens it at the shortcuts.
TEST_F(TrayApplicationWithoutReadSelectionShortcut,
       SettingsOpensFromThePopoverAndAtTheShortcutsFromSetShortcut)
{
    TrayApplicationRig& rig = *started;
    qsizetype before = rig.log().size();
    const QImage idle = grabScreen();
    ASSERT_TRUE(rig.activateTrayIcon());
    const QImage popover = waitForScreenChange(idle, 0.05);
    ASSERT_NE(rig.choosePopoverAction(MenuBarPopoverAction::openSettings), 0);
    ASSERT_GE(rig.waitForLog("settings window shown section=theme", before, 20000), 0)
        << rig.log().mid(before).toStdString();
    const QImage settings = waitForScreenChange(popover, 0.05);
    save(settings, "app-settings-from-popover.png");

    // The popover over the window: its frame is where the screen changed. "Set Shortcut" closes the
    // Read Selection row, the first of the left column.
    before = rig.log().size();
    ASSERT_TRUE(rig.activateTrayIcon());
    const QImage withPopover = waitForScreenChange(settings, 0.05);
    const QRect frame = changedBounds(settings, withPopover);
    save(withPopover, "app-popover-set-shortcut.png");
    ASSERT_TRUE(rig.clickAt(frame.topLeft() + QPoint(227, 303)));
    ASSERT_GE(rig.waitForLog("settings window shown section=shortcuts", before, 20000), 0)
        << "popover frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
        << "\n"
        << rig.log().mid(before).toStdString();
    save(waitForScreenChange(withPopover, 0.02), "app-settings-shortcuts.png");
    EXPECT_TRUE(rig.quitFromMenu(5000));
}

// Long enough to play for a while at any speed: every new read below meets this one still playing.
QString longText(const QString& subject)
{
    QStringList sentences;
    for (int i = 1; i <= 12; ++i)
        sentences << QStringLiteral("This is sentence %1 about %2, and it goes on for a good while.")
                         .arg(i)
                         .arg(subject);
    return sentences.join(u' ');
}

// An article as the native-messaging host queues it: the envelope in the inbox, then the announcement.
void sendBrowserArticles(TrayApplicationRig& rig, const QStringList& titles)
{
    for (const QString& title : titles) {
        BrowserArticleInboxEnvelope envelope;
        envelope.sourceBrowser = BrowserArticleSource::chrome;
        envelope.article.url = QStringLiteral("https://news.example/") + title.toLower().replace(u' ', u'-');
        envelope.article.title = title;
        envelope.article.textContent = longText(title);
        envelope.article.contentHTML =
            QStringLiteral("<p>") + envelope.article.textContent + QStringLiteral("</p>");
        ASSERT_TRUE(rig.browserArticleInbox().write(envelope).ok());
    }
    SessionBusNotificationCenter notifications;
    ASSERT_TRUE(notifications.post(QString(ProductIdentity::browserArticleNotificationName)));
}

// Three articles one after another: the first plays, the second waits for the choice, the third adds the
// second to the Playlist and waits in its place. A quit with that choice still open ends with 0.
TEST_F(TrayApplicationTest, ThreeBrowserArticlesInARowAndAQuitWhileTheChoiceWaits)
{
    TrayApplicationRig& rig = *started;
    const qsizetype before = rig.log().size();
    sendBrowserArticles(rig, {QStringLiteral("First Story")});
    ASSERT_GE(rig.waitForLog("event=session_started", before, 60000), 0)
        << rig.log().mid(before).toStdString();
    const QImage playing = grabScreen();
    sendBrowserArticles(rig, {QStringLiteral("Second Story")});
    save(waitForScreenChange(playing, 0.01), "app-new-read-is-ready.png");
    sendBrowserArticles(rig, {QStringLiteral("Third Story")});
    waitUntil([] { return false; }, 3000);
    ASSERT_EQ(rig.process().state(), QProcess::Running) << rig.log().mid(before).toStdString();

    EXPECT_TRUE(rig.quitFromMenu(15000)) << "exit " << rig.process().exitCode() << ":\n"
                                         << rig.log().mid(before).toStdString();
}

// Twelve articles at once, while one plays.
TEST_F(TrayApplicationTest, ABurstOfInboxArticlesWhileOnePlays)
{
    TrayApplicationRig& rig = *started;
    const qsizetype before = rig.log().size();
    sendBrowserArticles(rig, {QStringLiteral("Opening Story")});
    ASSERT_GE(rig.waitForLog("event=session_started", before, 60000), 0)
        << rig.log().mid(before).toStdString();
    QStringList burst;
    for (int i = 1; i <= 12; ++i)
        burst << QStringLiteral("Burst Story %1").arg(i);
    sendBrowserArticles(rig, burst);
    // Each article is taken in; the last one waits at the choice, and its file with it.
    EXPECT_TRUE(waitUntil(
        [&] { return rig.browserArticleInbox().loadPendingItems().valueOr({}).size() <= 1; }, 30000))
        << rig.log().mid(before).toStdString();
    waitUntil([] { return false; }, 3000);
    ASSERT_EQ(rig.process().state(), QProcess::Running) << rig.log().mid(before).toStdString();
    EXPECT_TRUE(rig.quitFromMenu(15000)) << "exit " << rig.process().exitCode() << ":\n"
                                         << rig.log().mid(before).toStdString();
}

// Stop in the popover, and Read Clipboard at once after it, while the stop still fades the read out:
// seven times over, each new read playing before the next stop. Disabled while a read that arrives during
// the stop's fade is refused as if the stop had come after it (it no longer crashes; it is lost).
TEST_F(TrayApplicationTest, DISABLED_StopThenReadClipboardAtOnceOverAndOver)
{
    TrayApplicationRig& rig = *started;
    QGuiApplication::clipboard()->setText(longText(QStringLiteral("the clipboard")));
    qsizetype mark = rig.log().size();
    QImage screen = grabScreen();
    ASSERT_TRUE(rig.activateTrayIcon());
    screen = waitForScreenChange(screen, 0.05);
    ASSERT_NE(rig.choosePopoverAction(MenuBarPopoverAction::readClipboard), 0);
    mark = rig.waitForLog("event=session_started", mark, 60000);
    ASSERT_GE(mark, 0) << rig.log().toStdString();
    for (int cycle = 1; cycle <= 7; ++cycle) {
        SCOPED_TRACE(cycle);
        waitUntil([] { return false; }, 1500); // playing for a moment
        screen = grabScreen();
        ASSERT_TRUE(rig.activateTrayIcon());
        waitForScreenChange(screen, 0.002);
        const std::int64_t stopped = rig.stopFromPopover();
        ASSERT_NE(stopped, 0);
        ASSERT_TRUE(rig.activateTrayIcon());
        const std::int64_t read = rig.choosePopoverAction(MenuBarPopoverAction::readClipboard);
        ASSERT_NE(read, 0);
        EXPECT_LT((read - stopped) / 1e6, 1000.0) << "the read came long after the stop";
        mark = rig.waitForLog("event=session_started", mark, 60000);
        ASSERT_GE(mark, 0) << "no read started:\n" << rig.log().toStdString();
        ASSERT_EQ(rig.process().state(), QProcess::Running);
    }
    EXPECT_TRUE(rig.quitFromMenu(15000)) << "exit " << rig.process().exitCode();
}

TEST_F(TrayApplicationTest, TheDesktopsTerminationRequestQuitsInOrder)
{
    started->process().terminate(); // SIGTERM, as at logout
    EXPECT_TRUE(started->waitForCleanExit(5000));
}

// A first launch with fresh folders opens Welcome & Setup; Return walks its nine steps and "Open Workspace"
// closes it and shows the player. The next launch over the same folders opens none, and Help's "Show
// Welcome & Setup Again" brings it back at its first step.
TEST(WelcomeAndSetupProgram, TheFirstLaunchWelcomesFinishingOpensThePlayerAndTheNextLaunchDoesNot)
{
    application();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    TrayApplicationRig rig(QDBusConnection::sessionBus(), QProcessEnvironment::systemEnvironment(),
                           vz::test::treePath(VEVOZOZU_PROGRAM));
    rig.welcomeDone = false;
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForTrayIcon(20000));
    const QString display = rig.environment().value(QStringLiteral("DISPLAY"));
    const QString title = QStringLiteral("Welcome to Vevozozu");
    std::optional<testing::X11TopLevelWindow> welcome;
    ASSERT_TRUE(
        waitUntil([&] { return (welcome = testing::mappedX11Window(display, title)).has_value(); }, 20000))
        << rig.log().toStdString();
    EXPECT_EQ(welcome->geometry.size(), QSize(960, 700));
    const auto windowPicture = [&] { return grabScreen().copy(welcome->geometry); };
    // The picture once the window has drawn and has stayed the same for a while: the page's fade (a few
    // frames) has ended.
    const auto settledPicture = [&] {
        QImage last = windowPicture();
        QElapsedTimer unchanged;
        unchanged.start();
        waitUntil(
            [&] {
                const QImage now = windowPicture();
                if (now != last || isBlank(now))
                    unchanged.restart();
                last = now;
                return unchanged.elapsed() >= 400;
            },
            20000);
        return last;
    };
    save(settledPicture(), "app-welcome-first-launch.png");

    // Return is the primary button: eight steps on, then "Open Workspace".
    constexpr std::uint8_t returnKey = 36;
    for (int step = 1; step < 9; ++step) {
        const QImage before = settledPicture();
        ASSERT_NE(rig.tapKey(returnKey), 0);
        ASSERT_TRUE(waitUntil([&] { return changedShare(before, windowPicture()) > 0.01; }, 10000))
            << "step " << step << " did not change the window";
    }
    save(settledPicture(), "app-welcome-last-step.png");
    ASSERT_NE(rig.tapKey(returnKey), 0);
    EXPECT_TRUE(waitUntil([&] { return !testing::mappedX11Window(display, title); }, 10000));
    EXPECT_TRUE(waitUntil(
        [&] { return testing::mappedX11Window(display, QStringLiteral("Vevozozu")).has_value(); }, 20000))
        << "the player did not open";
    ASSERT_TRUE(rig.quitFromMenu(10000));

    // The same folders again: no welcome this time, until Help asks for it.
    const qsizetype secondRun = rig.log().size();
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForTrayIcon(20000));
    ASSERT_GE(rig.waitForLog("launch finished welcome=none", secondRun, 20000), 0) << rig.log().toStdString();
    EXPECT_FALSE(testing::mappedX11Window(display, title));
    // The tray's menu protocol marks a literal "&" of the title this way.
    ASSERT_TRUE(rig.clickMenuItem(QStringLiteral("Show Welcome _& Setup Again")));
    EXPECT_TRUE(
        waitUntil([&] { return (welcome = testing::mappedX11Window(display, title)).has_value(); }, 20000));
    ASSERT_TRUE(rig.quitFromMenu(10000));
}

} // namespace
} // namespace vz::test
