// The live application as the program builds it, once, on a private X server: the delegate over the
// desktop half of the composition root, the shell's platform and the application's one engine. Every
// window a person can open from the tray, the menu and the player opens, and each one's views are in that
// engine. The getting-started page opens the settings at the shortcuts, the player's life is in the flight
// recorder, and Play in the idle large view keeps the player as it is.

#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app/detail/AppDelegate.h"
#include "Vevozozu/app/detail/ApplicationViews.h"
#include "Vevozozu/app/detail/CaptureDesktopServices.h"
#include "Vevozozu/app/detail/DesktopCompositionRoot.h"
#include "Vevozozu/app/detail/QtShellPlatform.h"
#include "Vevozozu/app/detail/StartupOperations.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/OwnXServerMain.h"
#include "Vevozozu/app/tests/ShownItems.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/menu-bar/MenuBarStatusItemController.h"
#include "Vevozozu/onboarding/views/HugeReadingGettingStartedModel.h"
#include "Vevozozu/onboarding/views/OnboardingWindowController.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-chrome/ReadNowPlaybackConflictApplication.h"
#include "Vevozozu/player-chrome/ReadNowSharedMessagePanelQtWindow.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/settings/SettingsNavigation.h"
#include "Vevozozu/settings/views/SettingsWindowController.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"
#include "Vevozozu/voices/favorites/LightningFavoritesPopoverWindow.h"
#include "platform/desktop-testing/QuickItems.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/privacy-access/DesktopPrivacyAccess.h"

#include <QAccessible>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vz::test {
namespace {

// The engine of a window's views: its content's first item was made by it.
QQmlEngine* engineOf(QQuickWindow* window)
{
    // Items made in C++ have no QML engine and are passed over, so the answer comes from the first
    // child that QML created.
    for (QQuickItem* item : window->contentItem()->childItems())
        if (QQmlEngine* engine = qmlEngine(item))
            return engine;
    // Null means no direct child of the content came from QML. The per-window check in the first
    // test then fails, while its closing sweep over all top-level windows passes over such a
    // window.
    return nullptr;
}

// Compares class names along the superclass chain. The Qt Quick classes asked for here have no
// public headers, so a qobject_cast is not at hand. A type defined in QML has a generated class
// name of its own and still matches through its C++ base: a QML button reaches
// QQuickAbstractButton a few steps up.
bool inherits(const QObject* object, const char* className)
{
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass())
        if (qstrcmp(meta->className(), className) == 0)
            return true;
    return false;
}

// Whether a person can press, drag or type into the item.
bool isInteractive(const QQuickItem* item)
{
    // isEnabled is the effective state, so a control inside a disabled parent counts as unusable
    // too and is left out of the checks.
    if (!item->isEnabled())
        return false;
    for (const char* control : {"QQuickAbstractButton", "QQuickSlider", "QQuickRangeSlider", "QQuickComboBox",
                                "QQuickSpinBox", "QQuickTextInput", "QQuickDial", "QQuickSwitch"})
        if (inherits(item, control))
            return true;
    // A read-only text counts only while its text can be selected with the mouse; one that merely
    // displays text needs no name. TextArea comes through here as well, since it derives from
    // QQuickTextEdit.
    if (inherits(item, "QQuickTextEdit"))
        return !item->property("readOnly").toBool() || item->property("selectByMouse").toBool();
    // A MouseArea that accepts no buttons only follows the pointer, for hover or the cursor's
    // shape, so there is nothing to press.
    if (inherits(item, "QQuickMouseArea"))
        return item->property("acceptedButtons").toInt() != Qt::NoButton;
    // Pointer handlers are not visual items: they appear among the QObject children and never in
    // childItems(), so the walks over items would miss them unless their parent is asked here.
    for (const QObject* child : item->children())
        if (inherits(child, "QQuickTapHandler") && child->property("enabled").toBool())
            return true;
    return false;
}

// The view's own decision: the item is marked Accessible.ignored. Read without making the attached object,
// which would make every item asked an element.
bool hiddenFromAssistiveTechnology(const QQuickItem* item)
{
    // The attached Accessible object is a QObject child of its item. If there is none, the view
    // said nothing about accessibility for this item, and the item stays subject to the checks.
    for (const QObject* child : item->children())
        if (inherits(child, "QQuickAccessibleAttached"))
            return child->property("ignored").toBool();
    return false;
}

// Where a view item comes from, for a failure's message.
QString describe(const QQuickItem* item)
{
    // Builds texts such as: QQuickMouseArea "closeArea" in Panel.qml. The object name and the file
    // are each left out when the item has none.
    QString where = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty())
        where += QStringLiteral(" \"") + item->objectName() + u'"';
    // The context's base URL is the QML file that declares the item, which finds the place in the
    // sources even when the item has no object name.
    if (const QQmlContext* context = qmlContext(item))
        where += QStringLiteral(" in ") + context->baseUrl().fileName();
    return where;
}

// The shown items a person can use that a screen reader cannot name: neither they nor the element they
// belong to (their nearest ancestor with an accessible element) have a name. Items that their view hides
// from assistive technology count as named.
QStringList unnamedControls(QQuickWindow* window)
{
    // A depth-first walk from the content item. It adds one line for each failing item, so two
    // mouse areas inside the same unnamed element give two lines.
    QStringList unnamed;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        // Returning here cuts off the whole subtree. That is needed for opacity, which is each
        // item's own value: the children of a fully transparent item still report an opacity of 1.
        if (!item->isVisible() || item->opacity() == 0)
            return;
        // An item without a size cannot be hit, so it is not checked itself. This is a condition
        // and not a return because its children may lie outside it and be usable.
        if (item->width() > 0 && item->height() > 0 && isInteractive(item) &&
            !hiddenFromAssistiveTechnology(item)) {
            QAccessibleInterface* element = nullptr;
            // Climbs from the item to the nearest ancestor with an accessible element and stops
            // below the window's content item. A MouseArea filling a Rectangle that has an
            // Accessible.name is thus judged by the rectangle's name.
            for (QQuickItem* at = item; at && at != window->contentItem() && !element; at = at->parentItem())
                element = QAccessible::queryAccessibleInterface(at);
            // An element whose state is invisible passes without a name. A name made only of
            // spaces does not count, as it is trimmed first.
            bool named = element && (!element->text(QAccessible::Name).trimmed().isEmpty() ||
                                     element->state().invisible);
            // A button's text names it once assistive technology is on, which this process is not.
            if (!named && element && inherits(element->object(), "QQuickAbstractButton"))
                named = !element->object()->property("text").toString().remove(u'&').trimmed().isEmpty();
            // The same fallback for a button with no element on itself or above it. The ampersand
            // marks a mnemonic and is removed first: "&Open" leaves "Open" and passes, a lone "&"
            // leaves nothing and fails.
            if (!named && !element && inherits(item, "QQuickAbstractButton"))
                named = !item->property("text").toString().remove(u'&').trimmed().isEmpty();
            if (!named) {
                // The ancestors, nearest first, so a nameless item without an object name can
                // still be located from the message.
                QString chain;
                for (QQuickItem* at = item->parentItem(); at && at != window->contentItem();
                     at = at->parentItem())
                    chain += QStringLiteral(" < ") + describe(at);
                // Null when no element was found or when it does not belong to an item; the
                // message then leaves the owner out, as describe needs a real item.
                const auto* owner = element ? qobject_cast<const QQuickItem*>(element->object()) : nullptr;
                unnamed.append(
                    describe(item) +
                    (owner ? QStringLiteral(" [in the element of ") + describe(owner) + u']' : QString()) +
                    chain);
            }
        }
        // The children are visited whatever the verdict on their parent, so a named container does
        // not hide an unnamed control within it.
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(window->contentItem());
    return unnamed;
}

// Whether anything listens to the object's signal: QObject's own count, which it keeps to itself.
struct SignalListeners : QObject {
    // Never instantiated. Deriving from QObject only gives access to the protected receivers().
    static int of(const QObject* object, const char* signal)
    {
        // The member pointer named through the derived class still has the type of a QObject
        // member, so it can be called on any QObject without a cast. The signal must be written
        // with SIGNAL(), because receivers() expects the encoded form and not the bare name.
        return (object->*(&SignalListeners::receivers))(signal);
    }
};

// The shown controls a screen reader cannot press: a view's own button, box or link, made of plain items,
// whose element has no press action of its own. Qt Quick's controls press themselves.
QStringList unpressableControls(QQuickWindow* window)
{
    // The same walk and the same visibility and size rules as in unnamedControls, so both judge
    // the same shown items; a change to the rules in one belongs in the other.
    QStringList unpressable;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible() || item->opacity() == 0)
            return;
        // Hidden items are left out as in unnamedControls. Anything derived from QQuickControl
        // drops out here, which leaves mouse areas, tap handlers and bare text items.
        if (item->width() > 0 && item->height() > 0 && isInteractive(item) &&
            !hiddenFromAssistiveTechnology(item) && !inherits(item, "QQuickControl")) {
            QAccessibleInterface* element = nullptr;
            for (QQuickItem* at = item; at && at != window->contentItem() && !element; at = at->parentItem())
                element = QAccessible::queryAccessibleInterface(at);
            // An item with no element at all is not reported here: unnamedControls already lists
            // it as unnamed.
            const QObject* owner = element ? element->object() : nullptr;
            const QAccessible::Role role = element ? element->role() : QAccessible::NoRole;
            // Only roles that promise a press are held to it. A slider or a text field is worked
            // in other ways and would be reported wrongly.
            const bool pressable = role == QAccessible::Button || role == QAccessible::CheckBox ||
                                   role == QAccessible::RadioButton || role == QAccessible::Link ||
                                   role == QAccessible::MenuItem || role == QAccessible::PageTab;
            // The control test is repeated on the owner because the element may come from an
            // ancestor: a MouseArea placed inside a Button finds the Button's element, and that
            // one handles the press itself.
            if (owner && pressable && !inherits(owner, "QQuickControl") && !element->state().invisible) {
                // A press function on the element itself is the press; a pressAction handler is too, but it
                // lists Press a second time beside the one its role gives.
                bool handled = owner->metaObject()->indexOfMethod("accessiblePressAction()") >= 0;
                // The handlers hang on the attached Accessible object, not on the item, so its
                // signals are the ones asked. Either is enough: a check box may answer
                // toggleAction where a button answers pressAction.
                for (const QObject* child : owner->children())
                    if (inherits(child, "QQuickAccessibleAttached"))
                        handled = handled || SignalListeners::of(child, SIGNAL(pressAction())) > 0 ||
                                  SignalListeners::of(child, SIGNAL(toggleAction())) > 0;
                if (!handled)
                    unpressable.append(describe(item) + QStringLiteral(" [in the element of ") +
                                       describe(qobject_cast<const QQuickItem*>(owner)) +
                                       QStringLiteral(" \"") + element->text(QAccessible::Name) +
                                       QStringLiteral("\"]"));
            }
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(window->contentItem());
    return unpressable;
}

// The shown sliders whose position a screen reader cannot read: no value, or no range around it.
QStringList slidersWithoutValue(QQuickWindow* window)
{
    // Empty when each shown slider can be read. Size and enabled state are not looked at, unlike
    // in the two walks above, so a disabled slider must report its value too.
    QStringList missing;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible() || item->opacity() == 0)
            return;
        // Asks the item itself and does not climb. With a climb, each part of a slider, such as
        // its handle, would find the slider's element and be reported again.
        if (QAccessibleInterface* element = QAccessible::queryAccessibleInterface(item);
            element && element->role() == QAccessible::Slider) {
            // An element without a value interface gives null here, which counts as missing.
            // Otherwise the value and both ends of the range must be valid variants; a slider
            // standing at 0 passes, since 0 is a valid value.
            QAccessibleValueInterface* value = element->valueInterface();
            if (!value || !value->currentValue().isValid() || !value->minimumValue().isValid() ||
                !value->maximumValue().isValid())
                missing.append(describe(item) + QStringLiteral(" \"") + element->text(QAccessible::Name) +
                               u'"');
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(window->contentItem());
    return missing;
}

// Each test gets a freshly launched application of its own. CompositionFixture is a base so that
// its GUI application, temporary folder, loop and preferences exist before the members below are
// made and are destroyed after them.
struct ApplicationWindowsTest : ::testing::Test, CompositionFixture {
    void SetUp() override
    {
        // A skip here leaves the delegate empty and the test body does not run; TearDown still
        // does, which is why it checks the delegate first.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        // These are plain pointers to members of this fixture. They are set before the delegate is
        // built because composeState, which the delegate holds, passes this struct on.
        desktop.mainLoop = &loop;
        desktop.standardPreferences = standard;
        desktop.views = &views;
        desktop.shell = &shell;
        desktop.capture = &capture;
        desktop.conflictChooser = &chooser;
        desktop.privacy = std::make_shared<DesktopPrivacyAccess>();

        AppDelegate::Dependencies deps;
        deps.mainLoop = &loop;
        deps.standardPreferences = standard;
        deps.platform = &shell;
        deps.windowing = &windowing;
        // The presenter comes from the same chooser that the desktop half was given, so a notice
        // the tests present through chooser.presenter() takes the path the application uses.
        deps.makeConflictPresenter = [this] {
            return std::shared_ptr<ConflictAndFeedbackPresenting>(chooser.presenter());
        };
        // Starts from the fixture's test environment, with its temporary folder, headless audio
        // and no hot keys, and composes the real desktop half over it.
        deps.composeState = [this](std::shared_ptr<ConflictAndFeedbackPresenting> presenter) {
            CompositionEnvironment environment = this->environment();
            // The program's own panel, which the fixture leaves out.
            environment.makeIdleUnloadOverlayPresenter =
                CompositionEnvironment::live(loop, standard).makeIdleUnloadOverlayPresenter;
            return composeDesktopApplication(desktop, std::move(presenter), std::move(environment));
        };
        deps.makeOperations = &makeLiveStartupOperations;
        // Answers at once that this is the only instance, so a launch here does not depend on
        // another copy of the program running.
        deps.claimInstance = [] { return ApplicationInstanceClaim::claimed; };
        AppDelegate& app = delegate.emplace(std::move(deps));
        // Needs the delegate's shortcuts, state and voice previews, so it must follow the emplace;
        // it comes before the launch so that the settings are attached by the time the launch
        // runs. The callback refers to the delegate inside the optional, which must therefore not
        // be replaced during a test.
        shell.attachSettings(app.live().shortcuts, app.appState(), app.live().voicePreviews, app.updates(),
                             [&app] { app.showOnboardingWindow(); });
        app.applicationDidFinishLaunching();
    }
    void TearDown() override
    {
        // Empty when SetUp skipped the test.
        if (delegate) {
            if (auto player = this->player())
                player->dismiss();
            // The condition is never true, so this simply serves the loop and the window events
            // for 50 milliseconds, which lets work queued by the dismissal run while the delegate
            // still exists. The false it returns is expected.
            serveUntil([] { return false; }, 50);
            // The launch drains the article inboxes on the store's thread; its pass must end before the
            // state goes, or the loop's end would resume it over the state it refers to.
            EXPECT_TRUE(
                serveUntil([this] { return !state().capture().isBrowserArticleImportInProgress(); }, 10000));
        }
    }

    AppState& state() { return delegate->appState(); }
    std::shared_ptr<ReadNowOverlayApplicationPresenter> player()
    {
        // The services hold the presenter by its interface, while the tests need the application's
        // own class for panel(). The cast gives null for another implementation.
        return std::dynamic_pointer_cast<ReadNowOverlayApplicationPresenter>(
            state().services().readNowOverlayPresenter);
    }
    bool opens(QWindow* window)
    {
        // A null window counts as not opened. Exposed is asked for and not visible, since visible
        // is true as soon as show() is called, before the X server has put the window on screen.
        return window && serveUntil([&] { return window->isExposed(); }, 10000);
    }
    AppStateFlightRecorder& recorder() { return delegate->live().playback->flightRecorder(); }
    // The recorder's event lines of this launch, once everything queued has reached it.
    QStringList recordedEvents()
    {
        // The refresh is a task on the fixture's loop, so it advances only while serveUntil runs
        // that loop. Reading the log without waiting for it could miss the latest events.
        auto refreshing = spawn(loop, recorder().refreshDeveloperPlaybackFlightRecorderSummary());
        EXPECT_TRUE(serveUntil([&] { return refreshing.isDone(); }));
        // Without a log file the list is empty, so a count is 0 and a search finds nothing.
        return recordedInteractionLines(
            paths().url(AppStoragePaths::Directory::developerPlaybackDiagnostics).toLocalFile());
    }
    static qsizetype countOf(const QStringList& events, const char* kind)
    {
        // The closing quote makes the match exact, so a longer kind that begins with the same word
        // is not counted. The text has no space after the colon, so it depends on the log's
        // compact JSON.
        const QString field = QStringLiteral("\"kind\":\"%1\"").arg(QLatin1String(kind));
        return std::ranges::count_if(events, [&](const QString& line) { return line.contains(field); });
    }

    // In the program's order: the engine first, the delegate last, so it goes first.
    ApplicationViews views;
    // Members are built in the order they are declared, and capture, shell and chooser each take
    // views, or parts of it, in their initialisers. Views must therefore stay above them.
    CaptureDesktopServices capture{loop, views};
    QtShellPlatform shell{views};
    QtApplicationWindowing windowing;
    ReadNowPlaybackConflictApplication chooser{views.engine(), views.appearance()};
    DesktopPlatform desktop;
    // Optional because it can be built only in SetUp, after the skip check and once the desktop is
    // filled in.
    std::optional<AppDelegate> delegate;
};

TEST_F(ApplicationWindowsTest, EveryWindowOpensWithItsViewsInTheOneEngine)
{
    // An ASSERT inside a lambda leaves only the lambda. A window that fails to open is reported by
    // its name and the test goes on to the next one.
    const auto expectOpensInTheEngine = [&](QWindow* window, const char* what) {
        ASSERT_TRUE(opens(window)) << what;
        auto* quick = qobject_cast<QQuickWindow*>(window);
        ASSERT_TRUE(quick) << what;
        EXPECT_EQ(engineOf(quick), &views.engine()) << what;
    };
    // For windows that the code offers no accessor to: looks through the application's top-level
    // windows until one matches and is exposed. It gives null after ten seconds, which opens()
    // then turns into a failure.
    const auto shownWindow = [&](const std::function<bool(QWindow*)>& matches) -> QWindow* {
        QWindow* found = nullptr;
        serveUntil(
            [&] {
                for (QWindow* window : QGuiApplication::topLevelWindows())
                    if (matches(window) && window->isExposed())
                        found = window;
                return found != nullptr;
            },
            10000);
        return found;
    };

    ASSERT_TRUE(shell.showStatusPopoverAtPointer());
    expectOpensInTheEngine(
        shownWindow([](QWindow* w) { return w->title() == QStringLiteral("Vevozozu menu"); }), "the popover");
    shell.statusItemController()->closePopover();

    delegate->showSettingsWindow();
    // Checked before the next line dereferences it: the settings window exists only once something
    // has asked for it.
    ASSERT_TRUE(shell.settingsWindow());
    expectOpensInTheEngine(shell.settingsWindow()->window(), "Settings");

    delegate->showAboutNoticesWindow();
    ASSERT_TRUE(shell.aboutWindow());
    expectOpensInTheEngine(shell.aboutWindow()->window(), "About");

    delegate->showOnboardingWindow();
    ASSERT_TRUE(shell.onboardingWindow());
    expectOpensInTheEngine(shell.onboardingWindow()->window(), "Welcome & Setup");

    delegate->openPlaylist();
    ASSERT_TRUE(delegate->live().playlist->windowController());
    expectOpensInTheEngine(delegate->live().playlist->windowController()->window(), "the Playlist");

    player()->showPlayer(ReadNowOverlayIdlePresentation::hugeReading, state());
    ASSERT_TRUE(player()->panel());
    expectOpensInTheEngine(player()->panel()->window(), "the player's large view");

    chooser.presenter()->present(MenuBarActionFeedback{QStringLiteral("Nothing to read"),
                                                       QStringLiteral("Select some text first."),
                                                       MenuBarActionFeedback::Kind::readAction});
    ASSERT_TRUE(chooser.presenter()->panel());
    // The cast is unchecked and relies on the chooser making its panels of this class; a presenter
    // with another kind of panel must not be used here.
    expectOpensInTheEngine(
        static_cast<ReadNowSharedMessagePanelQtWindow*>(chooser.presenter()->panel())->window(),
        "the action notice");

    // Turning on the debug overlay is what brings up this panel. It works here because SetUp puts
    // the live presenter back in place of the fixture's null one.
    state().runtimeUnload().setIdleRuntimeUnloadDebugOverlayEnabled(true);
    expectOpensInTheEngine(shownWindow([](QWindow* w) {
                               return w->objectName() ==
                                      QStringLiteral("idleRuntimeUnloadCountdownOverlayPanel");
                           }),
                           "the model-unload panel");

    // Nothing shown has views of another engine.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            if (QQmlEngine* engine = engineOf(quick))
                EXPECT_EQ(engine, &views.engine()) << window->title().toStdString();
}

TEST_F(ApplicationWindowsTest, EveryControlOfEveryWindowHasAnAccessibleNameAPressActionAndEverySliderItsValue)
{
    // As in the test above, but it returns a Quick window, because the checks walk Qt Quick items.
    // A match of another window type becomes null and the search goes on.
    const auto shownWindow = [&](const std::function<bool(QWindow*)>& matches) -> QQuickWindow* {
        QQuickWindow* found = nullptr;
        serveUntil(
            [&] {
                for (QWindow* window : QGuiApplication::topLevelWindows())
                    if (matches(window) && window->isExposed())
                        found = qobject_cast<QQuickWindow*>(window);
                return found != nullptr;
            },
            10000);
        return found;
    };
    const auto quick = [](QWindow* window) { return qobject_cast<QQuickWindow*>(window); };
    // Makes a matcher for shownWindow. It keeps the pointer and not a copy of the text, so pass a
    // literal or a constant that outlives the matcher.
    const auto named = [](const char* objectName) {
        return [objectName](QWindow* w) { return w->objectName() == QLatin1String(objectName); };
    };
    const auto popover = [&] {
        return shownWindow([](QWindow* w) { return w->title() == QStringLiteral("Vevozozu menu"); });
    };
    // The window once the item shows in it: views that load their content after the window opens. The
    // window is looked up afresh each turn, as a popover may be replaced after a close.
    const auto showing = [&](const std::function<QQuickWindow*()>& window,
                             const char* item) -> QQuickWindow* {
        // Guarded because events are served between lookups: if a popover is destroyed meanwhile,
        // this turns null instead of dangling.
        QPointer<QQuickWindow> found;
        serveUntil(
            [&] {
                found = window();
                QQuickItem* shown =
                    found ? testing::findItem(found->contentItem(), QLatin1String(item)) : nullptr;
                // The width tells an item that has been laid out from one that exists but has no
                // size yet, which the checks would pass over as nothing to hit.
                return shown && shown->isVisible() && shown->width() > 0;
            },
            10000);
        return found;
    };
    // With no value for the pane, the large view is shown without asking for a side pane.
    const auto largeViewWithPane = [&](std::optional<HugeReadingSidePane> pane, const char* item) {
        player()->showPlayer(state(), pane);
        return showing([&] { return quick(player()->panel()->window()); }, item);
    };
    // The rows run in this order on one application and leave their windows open, so a row starts
    // from the state the earlier ones left. The last row depends on this: it cancels the Read URL
    // panel that the row before it opened.
    const struct {
        const char* what;
        std::function<QQuickWindow*()> open;
    } windows[] = {
        {"the popover",
         [&] {
             shell.showStatusPopoverAtPointer();
             return shownWindow([](QWindow* w) { return w->title() == QStringLiteral("Vevozozu menu"); });
         }},
        {"Settings",
         [&] {
             delegate->showSettingsWindow();
             return quick(shell.settingsWindow()->window());
         }},
        {"About",
         [&] {
             delegate->showAboutNoticesWindow();
             return quick(shell.aboutWindow()->window());
         }},
        {"Welcome & Setup",
         [&] {
             delegate->showOnboardingWindow();
             return quick(shell.onboardingWindow()->window());
         }},
        {"the Playlist",
         [&] {
             delegate->openPlaylist();
             return quick(delegate->live().playlist->windowController()->window());
         }},
        {"the player's large view",
         [&] {
             player()->showPlayer(ReadNowOverlayIdlePresentation::hugeReading, state());
             return quick(player()->panel()->window());
         }},
        {"the player's mini strip",
         [&] {
             player()->showPlayer(ReadNowOverlayIdlePresentation::miniStrip, state());
             return quick(player()->panel()->window());
         }},
        {"the action notice",
         [&] {
             chooser.presenter()->present(MenuBarActionFeedback{QStringLiteral("Nothing to read"),
                                                                QStringLiteral("Select some text first."),
                                                                MenuBarActionFeedback::Kind::readAction});
             return quick(
                 static_cast<ReadNowSharedMessagePanelQtWindow*>(chooser.presenter()->panel())->window());
         }},
        {"the Playback Statistics pane",
         [&] {
             return largeViewWithPane(HugeReadingSidePane::playbackStatistics, "playbackStatisticsView");
         }},
        {"the Experiments pane",
         [&] { return largeViewWithPane(HugeReadingSidePane::experiments, "experimentsPane"); }},
        {"the ⚡ Favorites popover",
         [&]() -> QQuickWindow* {
             // A saved pair, so the popover has a row.
             state().voices().setLightningVoiceFavorites(
                 {LightningVoiceFavorite{QStringLiteral("kestrine"), QStringLiteral("voice"),
                                         QStringLiteral("Kestrine"), QStringLiteral("A voice")}});
             QQuickWindow* large = largeViewWithPane(std::nullopt, "readVoiceToolbarFavoritesButton");
             if (!large)
                 return nullptr;
             QQuickItem* button =
                 testing::findItem(large->contentItem(), QStringLiteral("readVoiceToolbarFavoritesButton"));
             // On a loaded machine the first click can reach the window before it takes input: click
             // again only while the popover has not come.
             const auto popoverShown = [&] {
                 return shownWindow(named(lightningFavoritesPopoverIdentifier));
             };
             // popoverShown waits through shownWindow for up to ten seconds, so a popover that is
             // merely slow is found by this check before another click is sent. After five clicks
             // the loop gives up.
             for (int attempt = 0; attempt < 5 && !popoverShown(); ++attempt) {
                 // The click goes to the button's centre in window coordinates: a button 24 wide
                 // and 20 high at (100, 40) is clicked at (112, 50).
                 QTest::mouseClick(large, Qt::LeftButton, {},
                                   button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
                 serveUntil([&] { return popoverShown() != nullptr; }, 2000);
             }
             return showing(popoverShown, "lightningFavoritesPopover");
         }},
        {"Choose a Voice",
         [&] {
             // The rectangle is an arbitrary anchor on the screen to place the picker by, and the
             // dismissal callback does nothing, as only the open window is examined.
             state().services().unifiedVoicePickerPresenter->present(
                 state(), QRectF(200, 200, 20, 20), [](UnifiedVoicePickerDismissalReason) {});
             return shownWindow(named(unifiedVoicePickerIdentifier));
         }},
        {"Keyboard Shortcuts",
         [&]() -> QQuickWindow* {
             shell.showStatusPopoverAtPointer();
             if (!popover())
                 return nullptr;
             // Goes through the popover's dispatcher, as a choice in the menu does, so the popover
             // must be showing first.
             shell.statusItemController()->dispatcher().dispatch(MenuBarPopoverAction::openKeyboardShortcuts);
             // The command runs once the popover has closed, and may open Settings afresh.
             if (!serveUntil(
                     [&] {
                         // The section is read as the QML property's text, and the null test comes
                         // first because the window may not exist until the command has run.
                         return shell.settingsWindow() &&
                                shell.settingsWindow()->navigation().property("selectedSection").toString() ==
                                    QLatin1String("shortcuts");
                     },
                     10000))
                 return nullptr;
             // The settings window is fetched again on each turn, since the command may have
             // replaced it, and the editor inside it may appear later than the window.
             return showing([&] { return quick(shell.settingsWindow()->window()); },
                            "keyboardShortcutAssignmentEditor");
         }},
        {"the popover's Read URL panel",
         [&] {
             shell.showStatusPopoverAtPointer();
             shell.statusItemController()->showReadURLPanel();
             return showing(popover, "menuBarReadURLPanel");
         }},
        {"the popover's Book / Document setup",
         [&] {
             shell.statusItemController()->cancelReadURLPanel();
             shell.showStatusPopoverAtPointer();
             shell.statusItemController()->showBookSetupPanel();
             return showing(popover, "menuBarBookSetupPanel");
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        QQuickWindow* window = w.open();
        // Ends the whole test when a window is missing, since the walks below would dereference
        // it. The checks after it are EXPECTs, so one bad window does not hide the findings in the
        // next.
        ASSERT_TRUE(window && opens(window));
        // As when a screen reader runs: the controls take their accessible roles and names.
        QAccessible::setActive(true);
        // Must come after accessibility is switched on: before that, controls may have no element
        // or an empty name.
        const QStringList unnamed = unnamedControls(window);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
        const QStringList valueless = slidersWithoutValue(window);
        EXPECT_TRUE(valueless.isEmpty())
            << "sliders without a value: " << valueless.join(u'\n').toStdString();
        const QStringList unpressable = unpressableControls(window);
        EXPECT_TRUE(unpressable.isEmpty())
            << "controls without a press action: " << unpressable.join(u'\n').toStdString();
    }
    // Every section of Settings, each in its turn.
    delegate->showSettingsWindow();
    // One pointer serves all the sections, as choosing a section changes the content of this
    // window and does not open another.
    QQuickWindow* settings = quick(shell.settingsWindow()->window());
    ASSERT_TRUE(settings && opens(settings));
    // These texts must equal what the selectedSection property reports. A section missing from
    // this list is not checked, so a new one has to be added here.
    for (const char* section :
         {"theme", "readNowBar", "menuBar", "playbackAndStorage", "shortcuts", "textProcessing",
          "privacyAndPermissions", "supportAndAdvanced", "uninstall"}) {
        SCOPED_TRACE(section);
        shell.settingsWindow()->navigation().chooseSection(QString::fromLatin1(section));
        // Waits for the navigation to report the section, so that the walks do not examine the
        // previous one under this section's name.
        ASSERT_TRUE(serveUntil(
            [&] {
                return shell.settingsWindow()->navigation().property("selectedSection").toString() ==
                       QLatin1String(section);
            },
            5000));
        QAccessible::setActive(true);
        const QStringList unnamed = unnamedControls(settings);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
        const QStringList valueless = slidersWithoutValue(settings);
        EXPECT_TRUE(valueless.isEmpty())
            << "sliders without a value: " << valueless.join(u'\n').toStdString();
        const QStringList unpressable = unpressableControls(settings);
        EXPECT_TRUE(unpressable.isEmpty())
            << "controls without a press action: " << unpressable.join(u'\n').toStdString();
    }
}

// The large view with nothing to read offers to set the shortcuts: its button opens the settings at the
// shortcuts, whichever section they showed last.
TEST_F(ApplicationWindowsTest, TheGettingStartedPageOpensTheSettingsAtTheShortcuts)
{
    player()->showPlayer(ReadNowOverlayIdlePresentation::hugeReading, state());
    ASSERT_TRUE(player()->panel());
    ASSERT_TRUE(opens(player()->panel()->window()));
    QQuickItem* page = nullptr;
    ASSERT_TRUE(serveUntil(
        [&] {
            // Searched for again on each turn, because the page may be created only after the
            // window is exposed.
            page = findItem(player()->panel()->window()->contentItem(),
                            QStringLiteral("hugeReadingGettingStartedView"));
            return page != nullptr;
        },
        10000))
        << "no getting-started page";
    // The page carries its model as a plain QObject property. The cast gives null if the property
    // is absent or of another class, which the next line catches.
    auto* gettingStarted =
        qobject_cast<HugeReadingGettingStartedModel*>(page->property("gettingStarted").value<QObject*>());
    ASSERT_TRUE(gettingStarted);

    // The window may not exist in the first round, which then covers opening Settings from
    // nothing. In the second round it does, stands at another section and is hidden.
    for (const char* last : {"theme", "readNowBar"}) {
        SCOPED_TRACE(last);
        if (shell.settingsWindow()) {
            shell.settingsWindow()->navigation().chooseSection(QLatin1String(last));
            shell.settingsWindow()->window()->hide();
            // The window has to be gone before the button is used; otherwise opens() below would
            // pass on the earlier showing.
            ASSERT_TRUE(serveUntil([&] { return !shell.settingsWindow()->window()->isVisible(); }, 10000));
        }
        gettingStarted->openShortcutSettings();
        ASSERT_TRUE(shell.settingsWindow());
        ASSERT_TRUE(opens(shell.settingsWindow()->window()));
        EXPECT_EQ(shell.settingsWindow()->navigation().selectedSection(), SettingsSection::shortcuts);
        EXPECT_FALSE(state().status().requestedSettingsSection()) << "the request is taken";
    }
}

// With recording on, the player's life is in the flight recorder: shown, its presentation asked for and
// applied (with the presentation's name), and dismissed.
TEST_F(ApplicationWindowsTest, ThePlayersLifecycleIsInTheFlightRecorder)
{
    // Recording must be on before the player is shown, or its first event, player_presented, would
    // not be in the log.
    recorder().setDeveloperPlaybackFlightRecorderEnabled(true);
    player()->showPlayer(ReadNowOverlayIdlePresentation::hugeReading, state());
    ASSERT_TRUE(player()->panel());
    ASSERT_TRUE(opens(player()->panel()->window()));
    // The state snapshots the recorder takes name the player as it is.
    const FlightRecorderPlayerSnapshot shown = recorder().developerPlaybackStateSnapshot().player;
    EXPECT_EQ(shown.presentation, QStringLiteral("hugeReading"));
    EXPECT_EQ(shown.visibility, FlightRecorderPlayerSnapshot::Visibility::visible);
    player()->panel()->model().changePresentation(QStringLiteral("miniStrip"), QStringLiteral("test"));
    // The change may take effect later than the call, so the test waits for the model to report
    // the new presentation before it takes another snapshot.
    ASSERT_TRUE(serveUntil(
        [&] { return player()->panel()->model().presentation() == QLatin1String("miniStrip"); }, 10000));
    EXPECT_EQ(recorder().developerPlaybackStateSnapshot().player.presentation, QStringLiteral("miniStrip"));
    player()->dismiss();

    // Read after the dismissal, so that the last row of the table has its event.
    const QStringList events = recordedEvents();
    const struct {
        const char* kind;
        const char* fields;
    } rows[] = {
        {"player_presented", "\"playerLifecycle\":\"created\""},
        {"player_presentation_requested",
         "\"playerLifecycle\":\"presentationRequested\",\"requestedPresentation\":\"miniStrip\""},
        {"player_presentation_applied",
         "\"playerLifecycle\":\"presentationApplied\",\"requestedPresentation\":\"miniStrip\""},
        {"player_dismissed", "\"playerLifecycle\":\"dismissed\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const QString kind = QStringLiteral("\"kind\":\"%1\"").arg(QLatin1String(row.kind));
        // Takes the first line of the kind and checks only that one.
        const auto line = std::ranges::find_if(events, [&](const QString& e) { return e.contains(kind); });
        ASSERT_NE(line, events.end()) << "not recorded";
        // The fields are compared as one piece of text, so for the two presentation rows they must
        // also stand side by side and in this order.
        EXPECT_TRUE(line->contains(QLatin1String(row.fields))) << line->toStdString();
    }
}

// Play in the large view with nothing playing starts the Playlist's entry in the view that shows it:
// the player is refreshed, not presented again.
TEST_F(ApplicationWindowsTest, PlayInTheIdleLargeViewKeepsThePlayerAsItIs)
{
    // One entry with a single segment is enough: it gives the idle large view something to offer
    // and Play something to start.
    QList<PlaylistSegment> segments{
        {QUuid::createUuid(), 0, QStringLiteral("One sentence to read. Another one."), std::nullopt, 10}};
    const PlaylistItem entry =
        *PlaylistItem::make(QUuid::createUuid(), 0, QStringLiteral("Read"), ContentSource::clipboard,
                            std::nullopt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), segments);
    // The entry goes straight into the store, behind the application's back, so the saved playlist
    // has to be loaded before the player can show it.
    ASSERT_TRUE(state().services().playlistStore->appendItem(entry).ok());
    auto loading = spawn(loop, delegate->live().playlist->operations().loadSavedPlaylist());
    ASSERT_TRUE(serveUntil([&] { return loading.isDone(); }));
    recorder().setDeveloperPlaybackFlightRecorderEnabled(true);
    player()->showPlayer(ReadNowOverlayIdlePresentation::hugeReading, state());
    ASSERT_TRUE(player()->panel());
    ASSERT_TRUE(opens(player()->panel()->window()));
    // Play is pressed only once the view has taken up the entry; before that there would be
    // nothing for it to start.
    ASSERT_TRUE(serveUntil([&] { return player()->panel()->model().hasReadingRequest(); }, 10000))
        << "the large view shows no Playlist entry";

    // With nothing playing, the pause toggle acts as Play.
    player()->panel()->model().togglePause();
    // Each turn of this wait reads the log afresh through recordedEvents, which itself serves the
    // loop, so playback goes on starting while the test waits.
    ASSERT_TRUE(serveUntil([&] { return countOf(recordedEvents(), "playback_session_starting") > 0; }, 30000))
        << "the entry did not start";
    const QStringList events = recordedEvents();
    // The single event is the one from showPlayer above. A second one, or any player_represented,
    // would mean that Play had presented the player again.
    EXPECT_EQ(countOf(events, "player_presented"), 1);
    EXPECT_EQ(countOf(events, "player_represented"), 0) << "the player was presented again";
    EXPECT_EQ(player()->panel()->model().presentation(), QStringLiteral("hugeReading"));
}

TEST_F(ApplicationWindowsTest, TheDesktopCompositionFillsEveryDesktopSlotAndAnEmptiedOneIsNamed)
{
    const AppStateServices& composed = state().services();
    // The false says that the article parser is present, so an empty loader would be reported like
    // any other slot.
    EXPECT_TRUE(emptyDesktopSlots(composed, false).isEmpty());

    using Empty = std::function<void(AppStateServices&)>;
    const struct {
        const char* slot;
        Empty empty;
    } cases[] = {
        {"selectionCaptureService",
         [](auto& s) { s.selectionCaptureService = noService<SelectionCapturing>(); }},
        {"sourceApplicationResolver", [](auto& s) { s.sourceApplicationResolver = nullptr; }},
        {"ocrCaptureService", [](auto& s) { s.ocrCaptureService = noService<OCRCapturing>(); }},
        {"bookOCRRecognizer", [](auto& s) { s.bookOCRRecognizer = nullptr; }},
        {"bookPageTurner", [](auto& s) { s.bookPageTurner = noService<BookPageTurning>(); }},
        {"saveFilePanel", [](auto& s) { s.saveFilePanel = std::make_shared<NoSaveFilePanel>(); }},
        {"readURLArticleLoader",
         [](auto& s) { s.readURLArticleLoader = noService<ReadURLArticleLoading>(); }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, so only one slot is empty at a time and the running
        // application's services stay as they are.
        AppStateServices services = composed;
        c.empty(services);
        const QList<const char*> empty = emptyDesktopSlots(services, false);
        // Exactly one name, so emptying a slot must not make another look empty. It is an ASSERT
        // because front() below needs an element.
        ASSERT_EQ(empty.size(), 1) << c.slot;
        // Compares the characters; comparing the two pointers would depend on where the literals
        // are stored.
        EXPECT_STREQ(empty.front(), c.slot);
    }
    // Without its parser Read URL has no loader; the status line says why, and start-up goes on.
    AppStateServices withoutParser = composed;
    withoutParser.readURLArticleLoader = noService<ReadURLArticleLoading>();
    // The same emptied loader that the table's last row expects to be reported is accepted once
    // the flag says the parser is missing.
    EXPECT_TRUE(emptyDesktopSlots(withoutParser, true).isEmpty());
}

// Opening a window (Settings from the popover) first activates the application. With one of its windows
// in front it is active already: no other of its windows is asked for the focus, which a Wayland
// compositor answers by marking that window urgent.
TEST_F(ApplicationWindowsTest, ActivatingTheApplicationLeavesTheFocusWhereOneOfItsWindowsHasIt)
{
    // Two plain windows are enough, as they count among the application's windows like its own.
    // With only one there would be no other window for the focus to go to.
    QWindow behind;
    QWindow front;
    for (QWindow* window : {&behind, &front}) {
        window->resize(200, 120);
        window->show();
    }
    ASSERT_TRUE(serveUntil([&] { return behind.isExposed() && front.isExposed(); }));
    front.requestActivate();
    // The focus arrives as an event from the X server, so it must be settled on the front window
    // before activate() is tried.
    ASSERT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == &front; }));
    shell.activate();
    // Half a second of serving events. A wrong focus request would also take effect only through a
    // later event, so a check straight after activate() would pass without proving anything.
    serveUntil([] { return false; }, 500);
    EXPECT_EQ(QGuiApplication::focusWindow(), &front) << "another window was asked for the focus";
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    return vz::test::runTestsOnOwnXServer(argc, argv);
}
