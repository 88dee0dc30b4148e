/*
 * Tests the About window with its real QML, the menu bar and tray menu built from the same menu
 * model, the window fitting arithmetic, and the match between linked libraries and notices. The
 * fixture builds a fresh window for each test over a recording menu host, so a triggered action
 * shows up as an entry in the host's calls. Tests find items by object name, act on them, and let
 * the event loop run before they look at the result. The screenshot test saves pictures and
 * compares them with nothing.
 */
#include "Vevozozu/shell/views/MenuModelViews.h"
#include "Vevozozu/shell/views/WindowControllers.h"
#include "Vevozozu/shell/views/detail/AboutNoticesViewModel.h"

#include "Vevozozu/shell/AppUpdateController.h"
#include "Vevozozu/shell/ThirdPartyNotices.h"
#include "Vevozozu/shell/tests/ShellFakes.h"

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/QuickItems.h"
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace vz {
namespace {

// Can be called repeatedly: the static pointer makes one application per process. The graphics API
// and the controls style are chosen first, as Qt Quick takes them up when its first window and
// controls are created. The arguments are static because QApplication keeps referring to them. It
// is a QApplication, not a QGuiApplication, since the tray menu is a widget.
void ensureApplication()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Fusion");
    static int argc = 1;
    static char name[] = "shell-views-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt Quick down in exit handlers crashes in its theme clean-up.
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

struct AboutWindowTest : ::testing::Test {
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override
    {
        about = std::make_unique<AboutNoticesNativeWindowController>(
            engine, ThirdPartyNoticeCatalog::shared(),
            AppIdentityDiagnostics::forExecutable("/opt/vevozozu/bin/vevozozu"), &menuBar);
        // The controller's constructor reports no load failure, so a broken QML file is caught
        // here, before a test looks for items.
        ASSERT_TRUE(about->window()->rootObject()) << "the QML content loaded";
    }
    void TearDown() override { about.reset(); }

    // Searches below the window's content item at the moment of the call. Items of a page that is
    // not built yet are not found, so tests settle after navigating and look them up again.
    QList<QQuickItem*> items(const QString& objectName)
    {
        return vz::testing::findItems(about->window()->contentItem(), objectName);
    }
    QQuickItem* item(const char* objectName)
    {
        const auto found = items(QString::fromLatin1(objectName));
        return found.isEmpty() ? nullptr : found.first();
    }
    void settle()
    {
        // Five rounds of at least 20 ms, so about 100 ms in all, for posted events, timers and
        // layout to finish. It waits for no particular condition.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    }
    void click(QQuickItem* target)
    {
        ASSERT_TRUE(target);
        // Emits the item's signal directly, without a mouse event, so neither its position nor
        // what covers it matters. A null target fails the test but leaves only this helper; the
        // caller goes on.
        QMetaObject::invokeMethod(target, "clicked");
        settle();
    }
    // A menu of the window's menu bar, by its object name.
    QObject* windowMenu(const char* objectName)
    {
        QQuickItem* bar = item("windowMenuBar");
        if (!bar)
            return nullptr;
        // The menus are read from the bar's list property, because a menu is a popup object and
        // not one of the bar's child items.
        const QQmlListReference menus(bar, "menus");
        for (qsizetype i = 0; i < menus.count(); ++i)
            if (menus.at(i)->objectName() == QLatin1String(objectName))
                return menus.at(i);
        return nullptr;
    }
    void screenshot(const QString& name)
    {
        QDir().mkpath(vz::test::treePath(SHELL_SCREENSHOT_DIR));
        // Grabs the About window as it is now drawn, so callers show it and settle first.
        const QImage image = about->window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(vz::test::treePath(SHELL_SCREENSHOT_DIR "/") + name));
    }

    // The order of these members matters: the menu controller refers to the three before it, and
    // the menu bar model to the controller. Destruction runs backwards, so the window goes first
    // and the engine last.
    QQmlEngine engine;
    testing::RecordingMenuHost host; // the menu host; the windows are the real ones
    QtApplicationWindowing windowing;
    AppUpdateController updates{nullptr};
    NativeApplicationMenuController menu{host, updates, windowing};
    MenuBarModel menuBar{menu.buildMainMenu(), menu};
    std::unique_ptr<AboutNoticesNativeWindowController> about;
};

TEST_F(AboutWindowTest, theRootListLeadsToSectionsAndNoticesAndBackAndShowingAgainStartsAtTheTop)
{
    about->present(false);
    settle();
    EXPECT_EQ(about->window()->title(), "About Vevozozu");
    EXPECT_EQ(about->window()->minimumSize(), QSize(640, 480));
    EXPECT_EQ(item("aboutHeading")->property("text").toString(), "About Vevozozu");
    EXPECT_EQ(item("aboutVersionLabel")->property("text").toString(), "Version " VZ_APP_VERSION);
    // The path shown is the directory above the executable's bin directory.
    EXPECT_EQ(item("aboutInstalledPath")->property("text").toString(), "Installed to: /opt/vevozozu");
    QQuickItem* index = item("aboutSectionRow.licensesAndNotices");
    ASSERT_TRUE(index);
    click(index);
    EXPECT_EQ(about->navigation().depth(), 1);
    ASSERT_TRUE(item("aboutSectionPage"));
    // The expected count is that of the whole catalogue, so this section has to list every notice.
    // Dividers that exist but are hidden do not count.
    const QStringList ids = ThirdPartyNoticeCatalog::shared().noticeIDs();
    int dividers = 0;
    for (QQuickItem* child : items("aboutDivider"))
        dividers += child->isVisible() ? 1 : 0;
    EXPECT_EQ(dividers, ids.size()) << "a divider after every notice link, the last one too";
    for (const QString& id : ids)
        EXPECT_TRUE(item(qPrintable("aboutNoticeLink." + id))) << id.toStdString();

    click(item("aboutNoticeLink.kokoro"));
    ASSERT_TRUE(item("aboutNoticePage"));
    EXPECT_TRUE(item("aboutNoticeContent.kokoro"));
    EXPECT_TRUE(item("aboutVoiceLicenses")->isVisible());
    // Back from the notice leads to the section page, not straight to the root list.
    click(item("aboutBackButton"));
    EXPECT_EQ(about->navigation().depth(), 1);

    about->navigation().showNotice("sqlite");
    settle();
    EXPECT_FALSE(item("aboutVoiceLicenses")->isVisible()) << "no voice block without voice notes";
    // Hiding keeps the controller and its navigation path; it is present() that empties the path,
    // which the depth of 0 below shows.
    about->window()->hide();
    about->present(false);
    settle();
    EXPECT_EQ(about->navigation().depth(), 0) << "shown again, the window opens on the root list";
    EXPECT_TRUE(item("aboutRootList"));
}

TEST_F(AboutWindowTest, anInstallationWithoutTheKokoroVoiceSaysSoOnTheRootListAndTheKokoroNotice)
{
    about->present(false);
    settle();
    // The fixture passes no note, so the argument's empty default applies and both places for the
    // note stay hidden.
    EXPECT_FALSE(item("aboutKokoroVoiceNote")->isVisible());
    about->navigation().showNotice("kokoro");
    settle();
    EXPECT_FALSE(item("aboutNoticeVoiceNote")->isVisible());

    const QString note = QStringLiteral("The Kokoro voice is not installed.");
    // The new controller is complete before the assignment destroys the old one, so for a moment
    // two windows share the engine and the menu bar model. From here on, the item lookups search
    // the new window.
    about = std::make_unique<AboutNoticesNativeWindowController>(
        engine, ThirdPartyNoticeCatalog::shared(),
        AppIdentityDiagnostics::forExecutable("/opt/vevozozu/bin/vevozozu"), &menuBar, note);
    about->present(false);
    settle();
    ASSERT_TRUE(item("aboutKokoroVoiceNote")->isVisible());
    EXPECT_EQ(item("aboutKokoroVoiceNote")->property("text").toString(), note);
    about->navigation().showNotice("kokoro");
    settle();
    ASSERT_TRUE(item("aboutNoticeVoiceNote")->isVisible());
    EXPECT_EQ(item("aboutNoticeVoiceNote")->property("text").toString(), note);
    about->navigation().showNotice("sqlite");
    settle();
    EXPECT_FALSE(item("aboutNoticeVoiceNote")->isVisible()) << "only the Kokoro notice speaks of the voice";
}

TEST_F(AboutWindowTest, theMenuBarAndTheTrayMenuComeFromTheOneModel)
{
    const QVariantList menus = menuBar.menus();
    ASSERT_EQ(menus.size(), 6);
    EXPECT_EQ(menus[0].toMap().value("title"), "Vevozozu");
    const QVariantList items = menus[0].toMap().value("items").toList();
    EXPECT_EQ(items[0].toMap().value("title"), "About Vevozozu");
    EXPECT_EQ(items.last().toMap().value("shortcut"), "Ctrl+Q");
    // The action goes to the model as an integer, the way QML passes it, and must reach the host
    // exactly once.
    menuBar.trigger(int(MenuAction::showAbout));
    EXPECT_EQ(host.calls, QStringList{"about"});

    auto tray = buildTrayMenu(menu.buildMainMenu(), menu);
    QStringList texts;
    for (QAction* action : tray->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The first menu's entries lie at the top level of the tray menu; the other five menus follow
    // as submenus.
    EXPECT_EQ(texts, QStringList({"About Vevozozu", "-", "Settings…", "-", "Hide Vevozozu", "-",
                                  "Quit Vevozozu", "-", "File", "Edit", "Reader", "Window", "Help"}));
    // Index 6 counts the separators: About, -, Settings…, -, Hide, -, Quit.
    QAction* quit = tray->actions()[6];
    EXPECT_EQ(quit->shortcut(), QKeySequence("Ctrl+Q"));
    quit->trigger();
    EXPECT_EQ(host.calls.last(), "quit");
    QMenu* edit = tray->findChild<QMenu*>("trayMenu.Edit");
    ASSERT_TRUE(edit);
    // The signal alone makes the submenu validate its items, without a popup on the screen. No
    // window has been presented in this test, so Undo must be off.
    emit edit->aboutToShow();
    EXPECT_FALSE(edit->actions()[0]->isEnabled()) << "Undo needs a focused window of ours";
}

TEST(WindowGeometry, aFrameIsFittedIntoTheVisibleArea)
{
    // The area covers x 0 to 1439 and y 30 to 899. In turn the cases are: already inside and
    // unchanged; over the right edge, moved to 1440 - 800 = 640; off the left and top, moved to 0
    // and 30; too tall, cut to 870 and so forced to the top at 30; too wide, moved to the left
    // edge with its width of 2000 kept.
    const QRect visible(0, 30, 1440, 870);
    struct Case {
        QRect frame, fitted;
    } cases[] = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}}, {{1000, 100, 800, 600}, {640, 100, 800, 600}},
        {{-50, 0, 800, 600}, {0, 30, 800, 600}},      {{100, 100, 800, 2000}, {100, 30, 800, 870}},
        {{300, 100, 2000, 600}, {0, 100, 2000, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fittedWindowFrame(c.frame, visible), c.fitted) << c.frame.x() << "," << c.frame.y();
}

// Opening a menu validates its items again; the menu that opens stays, its items following the new state.
TEST_F(AboutWindowTest, aMenuThatOpensStaysOpenWhileItsItemsAreValidatedAgain)
{
    about->present(true);
    // Undo depends on the focused window, so the test needs the window active, not just shown.
    ASSERT_TRUE(QTest::qWaitForWindowActive(about->window()));
    settle();
    // A QPointer turns null when its object is deleted, so the check after opening notices a menu
    // that was replaced by a new one.
    QPointer<QObject> edit = windowMenu("windowMenu.Edit");
    ASSERT_TRUE(edit);
    // Taken before the menu opens, while the items still have the state of their last validation.
    const QVariantMap before = menuBar.enabledItems();
    QMetaObject::invokeMethod(edit, "open");
    settle();
    ASSERT_TRUE(edit) << "the menu was made anew as it opened";
    EXPECT_TRUE(edit->property("opened").toBool());
    EXPECT_NE(menuBar.enabledItems(), before) << "Undo needs a focused window of ours: now there is one";
    QMetaObject::invokeMethod(edit, "close");
}

// "Show Welcome & Setup Again" is shown with its "&": a menu would take a single one as a mnemonic mark.
TEST_F(AboutWindowTest, aTitlesAmpersandIsShownAsWrittenInTheMenuBarAndTheTrayMenu)
{
    QStringList titles;
    for (const QVariant& menuValue : menuBar.menus()) {
        // The menu itself is appended to its own items, so the titles in the bar are checked by
        // the same loop.
        const QVariantList entries = menuValue.toMap().value("items").toList() << menuValue;
        for (const QVariant& entryValue : entries) {
            const QVariantMap entry = entryValue.toMap();
            const QString label = entry.value("label").toString();
            titles << entry.value("title").toString();
            // An empty mnemonic means that no single "&" is left in the label. Undoing the
            // doubling must give the title back: "Welcome && Setup" stands for "Welcome & Setup".
            EXPECT_TRUE(QKeySequence::mnemonic(label).isEmpty()) << label.toStdString();
            EXPECT_EQ(QString(label).replace(QStringLiteral("&&"), QStringLiteral("&")), titles.last());
        }
    }
    EXPECT_TRUE(titles.contains("Show Welcome & Setup Again"));

    auto tray = buildTrayMenu(menu.buildMainMenu(), menu);
    int ampersands = 0;
    // The search is recursive, so the actions in the submenus are checked too.
    for (QAction* action : tray->findChildren<QAction*>()) {
        EXPECT_TRUE(QKeySequence::mnemonic(action->text()).isEmpty()) << action->text().toStdString();
        ampersands += action->text().contains(u'&') ? 1 : 0;
    }
    // Without one title that has an ampersand, the loop above would prove nothing.
    EXPECT_GE(ampersands, 1);
}

// Every shared library that a program of this build links directly is covered by a notice.
TEST(ThirdPartyNoticeLinks, everyLinkedLibraryHasANoticeAndEveryLibraryNoticeIsLinked)
{
#ifdef VZ_SANITIZE_BUILD
    GTEST_SKIP() << "the sanitizer build links its runtimes and keeps libraries that the shipping build's "
                    "linker drops; what ships is checked in the normal build";
#endif
    // This test has no fixture, so it makes sure of the application itself.
    ensureApplication();
    // A colon-separated list of paths relative to the tree, set by the build.
    const QStringList programs = QString(VZ_NOTICED_PROGRAMS).split(u':', Qt::SkipEmptyParts);
    QStringList needed;
    for (const QString& relative : programs) {
        const QString program = vz::test::treePath(relative.toUtf8().constData());
        QProcess readelf;
        readelf.start("readelf", {"-d", "-W", program});
        ASSERT_TRUE(readelf.waitForFinished(20000) && readelf.exitCode() == 0) << program.toStdString();
        // Each direct dependency is a line with "(NEEDED)" and the library's name in brackets. For
        // "[libz.so.1]" the text between the brackets is taken: 10 - 0 - 1 = 9 characters,
        // "libz.so.1". Libraries that are needed only by other libraries do not appear.
        for (const QByteArray& line : readelf.readAllStandardOutput().split('\n')) {
            const int open = line.indexOf("(NEEDED)");
            if (open >= 0)
                needed << QString::fromLatin1(
                    line.mid(line.indexOf('[') + 1, line.indexOf(']') - line.indexOf('[') - 1));
        }
    }
    // With nothing read from the programs, the check for uncovered libraries would pass without
    // having tested anything.
    ASSERT_FALSE(needed.isEmpty());
    const auto& catalog = ThirdPartyNoticeCatalog::shared();
    // Both directions are checked: a linked library without a notice, and a library notice whose
    // library is no longer linked.
    EXPECT_EQ(catalog.uncoveredLibraries(needed), QStringList()) << needed.join(' ').toStdString();
    EXPECT_EQ(catalog.unlinkedNotices(needed), QStringList()) << needed.join(' ').toStdString();
}

TEST_F(AboutWindowTest, Screenshot)
{
    // On other platforms, such as an offscreen run, the test is skipped and writes no pictures.
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "screenshots are taken on the X server";
    about->present(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about->window()));
    settle();
    screenshot("about-root.png");
    about->navigation().showSection("licensesAndNotices");
    settle();
    screenshot("about-licenses.png");
    about->navigation().showNotice("kokoro");
    settle();
    // Opens the notice's first legal document, so that its text is in the picture.
    click(item("aboutLegalDocument.kokoro.0"));
    screenshot("about-notice.png");
    // Its end: the voice package's manifest digest and its files' digests.
    QList<QQuickItem*> flickables;
    // A std::function, because the lambda calls itself by name. It collects into the list captured
    // by reference, and inherits() also matches types derived from Flickable, such as list views.
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* from) {
        if (from->inherits("QQuickFlickable"))
            flickables.append(from);
        for (QQuickItem* child : from->childItems())
            walk(child);
    };
    walk(about->window()->contentItem());
    for (QQuickItem* flickable : flickables) {
        // The furthest scroll position is the content's height less the visible height: 3000 in a
        // view of 500 gives 2500. Zero or less means that everything fits, and the view is left
        // alone.
        const qreal end = flickable->property("contentHeight").toReal() - flickable->height();
        if (flickable->isVisible() && end > 0)
            flickable->setProperty("contentY", end);
    }
    settle();
    screenshot("about-notice-package.png");
    // The article extraction script's notice with the provenance of the bundled copy.
    about->navigation().showNotice("readability");
    settle();
    // The list holds plain pointers to the former page's items, which may be gone after the
    // navigation, so it is emptied and filled again before use.
    flickables.clear(); // the page's own, from the top
    walk(about->window()->contentItem());
    for (QQuickItem* flickable : flickables)
        if (flickable->isVisible())
            flickable->setProperty("contentY", 0);
    settle();
    screenshot("about-notice-readability.png");

    // An installation without the weights, as a build with the test model is.
    about = std::make_unique<AboutNoticesNativeWindowController>(
        engine, ThirdPartyNoticeCatalog::shared(),
        AppIdentityDiagnostics::forExecutable("/opt/vevozozu/bin/vevozozu"), &menuBar,
        QStringLiteral(
            "The Kokoro voice is not installed: reads play soft test tones instead of speech. To install "
            "it, click the Vevozozu icon in the panel and choose Get the Voice… on the voice row. It "
            "downloads "
            "the public Kokoro-82M voice (about 330 MB), checks it and installs it."));
    about->present(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about->window()));
    settle();
    screenshot("about-root-without-voice.png");

    QPointer<QObject> help = windowMenu("windowMenu.Help");
    ASSERT_TRUE(help);
    QMetaObject::invokeMethod(help, "open");
    settle();
    screenshot("about-help-menu.png");
    // The menu must have survived its own opening, or there would be nothing to close.
    ASSERT_TRUE(help);
    QMetaObject::invokeMethod(help, "close");

    auto tray = buildTrayMenu(menu.buildMainMenu(), menu);
    // popup() returns at once, unlike exec(), so the test can wait for the menu's window and then
    // grab it. The menu is a window of its own, hence not the screenshot helper.
    tray->popup(QPoint(200, 200));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tray->windowHandle()));
    settle();
    ASSERT_TRUE(tray->grab().save(vz::test::treePath(SHELL_SCREENSHOT_DIR "/tray-menu.png")));
    tray->hide();
}

} // namespace
} // namespace vz
