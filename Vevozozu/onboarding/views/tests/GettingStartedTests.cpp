// The getting-started page: its rows for every combination of assigned shortcuts, the page following a
// shortcut set while it is open, its one action, the narrow form of the tray section, and the page in
// the large reading view's content slot in place of the placeholder; screenshots under Xvfb.
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/onboarding/views/HugeReadingGettingStartedModel.h"
#include "Vevozozu/onboarding/views/tests/OnboardingViewFixture.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"

#include <QQmlComponent>

namespace vz::test {
namespace {

using Content = HugeReadingGettingStartedContent;
using Row = Content::ShortcutRow;

// Shows the page over the fixture's own state: show makes the model, then the QML item, then the
// window that holds it. The model is built on the same state groups that the tests change, so a
// change made after show has to reach the open page.
class GettingStarted : public OnboardingViewTest {
protected:
    HugeReadingGettingStartedModel::Groups pageGroups()
    {
        return {appState().shortcuts(), appState().look(), appState().status()};
    }
    // Assigns through AppShortcuts instead of writing to the state, then settles so that the
    // caller can look at the page straight away.
    void setShortcut(AppShortcutKind kind, const KeyboardShortcut& shortcut)
    {
        appShortcuts().applyShortcutAssignment(shortcut, kind, true);
        settle();
    }
    // A shortcut without a key code counts as not set. Clearing each kind frees a test from
    // whatever assignments the state starts with.
    void clearShortcuts()
    {
        for (AppShortcutKind kind : AppShortcutKinds::allCases)
            setShortcut(kind, KeyboardShortcut{});
    }
    // The page alone, or inside the large reading view when `inLargeView`.
    void show(QSize size, bool inLargeView = false)
    {
        // The item goes first, since it holds a plain pointer to the model that is replaced next.
        // This also lets one test call show several times.
        root.reset();
        view.reset();
        model = std::make_unique<HugeReadingGettingStartedModel>(pageGroups());
        // Describes the page as a source and its properties. The large view is given the map
        // whole, while the page on its own is made from the two parts directly.
        const QVariantMap page{
            {QStringLiteral("source"),
             QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/Onboarding/qml/HugeReadingGettingStartedView.qml"))},
            {QStringLiteral("properties"),
             QVariantMap{{QStringLiteral("gettingStarted"), QVariant::fromValue<QObject*>(model.get())}}}};
        QQmlComponent component(&engine, inLargeView
                                             ? QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerViews/qml/"
                                                                   "ReadNowHugeReadingView.qml"))
                                             : page.value(QStringLiteral("source")).toUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        QVariantMap properties =
            inLargeView ? QVariantMap{{QStringLiteral("player"), QVariant::fromValue<QObject*>(&player)},
                                      {QStringLiteral("gettingStarted"), page}}
                        : page.value(QStringLiteral("properties")).toMap();
        // Initial properties are in place before the bindings are first evaluated, so the page
        // does not start without its model. A root that is not a QQuickItem casts to null and
        // fails the next check.
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        view = std::make_unique<QQuickWindow>();
        view->setColor(player.colors()->systemWindow());
        // Sets the visual parent only: the window draws the item, but root still owns it.
        root->setParentItem(view->contentItem());
        root->setSize(size);
        view->resize(size);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle(10);
    }
    QQuickItem* find(const QString& name) { return findItem(view->contentItem(), name); }
    // An item that does not exist counts as not visible, just like a hidden one or one inside a
    // hidden parent. A false answer does not tell these apart.
    bool visible(const QString& name) { return find(name) && find(name)->isVisible(); }
    // Takes the page down before the base class ends, in the same order as show: the item before
    // the window and the model it uses.
    void TearDown() override
    {
        root.reset();
        view.reset();
        model.reset();
        OnboardingViewTest::TearDown();
    }

    ReadNowPlayerViewModel player{system};
    std::unique_ptr<HugeReadingGettingStartedModel> model;
    std::unique_ptr<QQuickItem> root;
    std::unique_ptr<QQuickWindow> view;
};

// Checks the content made straight from a configuration, then a model that reads the same
// configuration from the state; the two must agree.
TEST_F(GettingStarted, TheRowsFollowWhichShortcutsAreAssigned)
{
    const struct {
        const char* name;
        KeyboardShortcut readSelection, ocr;
        // Expected as soon as one shortcut is assigned: the second case has no OCR shortcut and
        // still offers the change.
        bool changeShortcuts;
    } cases[] = {
        {"none", {}, {}, false},
        {"read selection only", controlShiftR, {}, true},
        {"both", controlShiftR, controlShiftO, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardShortcutConfiguration configuration;
        configuration.setShortcut(c.readSelection, AppShortcutKind::readSelection);
        configuration.setShortcut(c.ocr, AppShortcutKind::ocrCapture);
        const Content content = Content::make(configuration);
        // Both rows are there in a fixed order even when nothing is assigned; only their assigned
        // state differs.
        ASSERT_EQ(content.shortcutRows.size(), 2);
        EXPECT_EQ(content.shortcutRows[0].id(), QStringLiteral("readSelection"));
        EXPECT_EQ(content.shortcutRows[1].id(), QStringLiteral("ocrCapture"));
        EXPECT_EQ(content.shortcutRows[0].isAssigned(), c.readSelection.keyCode.has_value());
        EXPECT_EQ(content.shortcutRows[1].isAssigned(), c.ocr.keyCode.has_value());
        // Written to the state before the model is made, so the model has to pick it up on
        // construction.
        appState().shortcuts().setKeyboardShortcutConfiguration(configuration);
        HugeReadingGettingStartedModel model(pageGroups());
        EXPECT_EQ(model.showsChangeShortcuts(), c.changeShortcuts);
        EXPECT_EQ(model.content(), content);
    }
    const Row assigned{AppShortcutKind::readSelection, Row::Assigned{controlShiftR.keycaps()}};
    EXPECT_EQ(assigned.accessibilityLabel(), QStringLiteral("Read Selection, shortcut Control Shift R"));
    EXPECT_EQ(assigned.description(), QStringLiteral("Reads the text you have selected in any app."));
    EXPECT_EQ((Row{AppShortcutKind::ocrCapture, Row::NotSet{}}).accessibilityLabel(),
              QStringLiteral("OCR Capture, not set"));
    // Same kind, other keycaps: equality has to cover the keys as well as the kind.
    EXPECT_NE(assigned, (Row{AppShortcutKind::readSelection, Row::Assigned{controlShiftO.keycaps()}}));
}

// The page's keyboard section says what works here: the shortcut rows where the desktop delivers them,
// else the commands to bind (selectable, with a Copy button) and no offer to change shortcuts.
TEST_F(GettingStarted, TheKeyboardSectionSaysWhatStartsAReadOnThisDesktop)
{
    // Assigned for each case, so that missing keycaps can only be due to the desktop and not to an
    // unset shortcut.
    setShortcut(AppShortcutKind::readSelection, controlShiftR);
    const struct {
        const char* name;
        bool globalShortcuts;
        QString desktop;
        const char* instructionHas;
        // The comparison is case-sensitive: "Settings > Keyboard" in the GNOME text does not count
        // as "keyboard settings".
        bool namesKeyboardSettings;
    } cases[] = {
        {"global shortcuts", true, QString(), "", false},
        {"GNOME without them", false, QStringLiteral("ubuntu:GNOME"), "Settings > Keyboard", false},
        {"MATE without them", false, QStringLiteral("MATE"), "keyboard settings", true},
        {"sway", false, QStringLiteral("sway"), "bindsym", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set before show, so each case looks at a page made for that desktop.
        appState().shortcuts().setGlobalShortcutsAvailable(c.globalShortcuts);
        appState().shortcuts().setCurrentDesktop(c.desktop);
        show(QSize(900, 760));
        EXPECT_EQ(visible(QStringLiteral("gettingStartedKeycaps.readSelection")), c.globalShortcuts);
        EXPECT_EQ(visible(QStringLiteral("gettingStartedChangeShortcuts")), c.globalShortcuts);
        EXPECT_EQ(visible(QStringLiteral("desktopShortcutGuidance")), !c.globalShortcuts);
        // The remaining checks read the guidance, which is not shown where global shortcuts work.
        if (c.globalShortcuts)
            continue;
        const QString instruction =
            find(QStringLiteral("desktopShortcutGuidanceInstruction"))->property("text").toString();
        EXPECT_TRUE(instruction.contains(QString::fromUtf8(c.instructionHas))) << instruction.toStdString();
        EXPECT_EQ(instruction.contains(QStringLiteral("keyboard settings")), c.namesKeyboardSettings)
            << instruction.toStdString();
        QQuickItem* commands = find(QStringLiteral("desktopShortcutGuidanceCommands"));
        ASSERT_TRUE(commands);
        // Read-only but selectable: the commands can be copied by hand and not altered.
        EXPECT_TRUE(commands->property("readOnly").toBool());
        EXPECT_TRUE(commands->property("selectByMouse").toBool());
        EXPECT_TRUE(visible(QStringLiteral("desktopShortcutGuidanceCopy")));
    }
    appState().shortcuts().setGlobalShortcutsAvailable(true);
}

TEST_F(GettingStarted, AShortcutSetWhileThePageIsOpenShowsItsKeycaps)
{
    clearShortcuts();
    show(QSize(760, 640));
    EXPECT_TRUE(visible("gettingStartedNotSet.readSelection"));
    EXPECT_TRUE(visible("gettingStartedSetShortcut.ocrCapture"));
    EXPECT_FALSE(visible("gettingStartedChangeShortcuts"));
    EXPECT_FALSE(visible("gettingStartedKeycaps.readSelection"));

    // There is no second show, so the keycaps can only appear because the open page follows the
    // state. The OCR row has to stay as it was.
    setShortcut(AppShortcutKind::readSelection, controlShiftR);
    EXPECT_TRUE(visible("gettingStartedKeycaps.readSelection"));
    EXPECT_FALSE(visible("gettingStartedNotSet.readSelection"));
    EXPECT_TRUE(visible("gettingStartedNotSet.ocrCapture"));
    EXPECT_TRUE(visible("gettingStartedChangeShortcuts"));
    // Wide enough for the whole tray mock.
    EXPECT_TRUE(visible("gettingStartedMenuBarPreview"));
    EXPECT_FALSE(visible("gettingStartedStatusIconTile"));
}

TEST_F(GettingStarted, BothButtonsOpenTheSettingsAtTheShortcutsWhenTheApplicationCan)
{
    clearShortcuts();
    show(QSize(760, 640));
    // No way to show the settings yet: nothing happens.
    QTest::mouseClick(view.get(), Qt::LeftButton, {},
                      find("gettingStartedSetShortcut.readSelection")->mapToScene(QPointF(10, 8)).toPoint());
    settle();
    // Without a callback the model must not leave a request for a settings section behind either.
    EXPECT_EQ(appState().status().requestedSettingsSection(), std::nullopt);

    std::optional<SettingsSection> requestedWhenShown;
    int shown = 0;
    // Notes the requested section at the moment the callback runs. If the model made the request
    // only after showing the settings, the last check would fail.
    HugeReadingGettingStartedModel withSettings(pageGroups(), [&] {
        ++shown;
        requestedWhenShown = appState().status().requestedSettingsSection();
    });
    // Called directly, because the page on screen belongs to the other model, which has no
    // callback.
    withSettings.openShortcutSettings();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(requestedWhenShown, SettingsSection::shortcuts);
}

TEST_F(GettingStarted, ANarrowViewShowsTheStatusIconTileAndATallOneCentresThePage)
{
    // The same page at a width of 760 shows the whole tray mock; at 420 the tile has to take its
    // place.
    show(QSize(420, 900));
    EXPECT_TRUE(visible("gettingStartedStatusIconTile"));
    EXPECT_FALSE(visible("gettingStartedMenuBarPreview"));
    QQuickItem* title = find("gettingStartedTitle");
    ASSERT_TRUE(title);
    // The content sits in the middle of a view taller than it.
    EXPECT_GT(title->mapToScene(QPointF()).y(), 100);
}

TEST_F(GettingStarted, TheLargeViewShowsThePageInPlaceOfThePlaceholder)
{
    // Here the large view loads the page itself from the source and properties it is given.
    show(QSize(900, 600), true);
    EXPECT_TRUE(visible("hugeReadingGettingStartedView"));
    EXPECT_FALSE(visible("readNowHugeReadingPlaceholder"));
    // Without a page to show the placeholder stays.
    root->setProperty("gettingStarted", QVariant());
    settle();
    // Taking the page away from a view already open must bring the placeholder back, so the choice
    // cannot be made just once at loading.
    EXPECT_TRUE(visible("readNowHugeReadingPlaceholder"));
}

// Makes three pictures for looking at. The state carries over from one to the next: the assigned
// shortcut stays set when global shortcuts are turned off for the last one.
TEST_F(GettingStarted, ScreenshotsOfThePage)
{
    setShortcut(AppShortcutKind::readSelection, controlShiftR);
    // Left unset so that one picture shows an assigned row next to one that is not set.
    setShortcut(AppShortcutKind::ocrCapture, KeyboardShortcut{});
    show(QSize(900, 640), true);
    saveScreenshot(*view, QStringLiteral("getting-started-large-view.png"));
    show(QSize(440, 520));
    saveScreenshot(*view, QStringLiteral("getting-started-narrow.png"));
    // Set before the last show, so the picture has the commands to bind in place of the shortcut
    // rows.
    appState().shortcuts().setGlobalShortcutsAvailable(false);
    appState().shortcuts().setCurrentDesktop(QStringLiteral("GNOME"));
    show(QSize(900, 700));
    saveScreenshot(*view, QStringLiteral("getting-started-without-global-shortcuts.png"));
}

} // namespace
} // namespace vz::test
