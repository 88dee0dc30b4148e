// The assignment editor offscreen through its object tree, in a window of its own as a settings pane
// hosts it: the recorder with synthetic key events (menu and window shortcuts included), the key caps,
// the confirmation alert; and screenshots under Xvfb.
#include "Vevozozu/app-shortcuts/KeyboardShortcutAssignmentEditorModel.h"
#include "Vevozozu/app-shortcuts/detail/views/KeyboardShortcutRecorder.h"
#include "Vevozozu/app-shortcuts/tests/AppShortcutsFixture.h"
#include "Vevozozu/app-shortcuts/views/AppShortcutViews.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/QuickItems.h"
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace vz::test {
namespace {

using Kind = AppShortcutKind;

// Each test suite calls this before its first window. The QApplication is a function static, so a
// second call finds it already built. The rendering and style settings come first because Qt Quick
// reads them when it starts up.
void ensureApplication()
{
    // The software renderer needs no GPU, so the windows also draw under the offscreen platform
    // and Xvfb. Qt takes this choice only before the first Qt Quick window starts its scene graph.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Fusion");
    // QApplication keeps a reference to argc and the pointer to argv for as long as it lives, so
    // these are static rather than locals of this call.
    static int argc = 1;
    static char name[] = "app-shortcuts-views-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt Quick down in exit handlers crashes in its theme clean-up.
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    // One font family for all text keeps cap widths and screenshots from following the desktop's
    // own font setting.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
}

// The editor for both actions in a window; the window going away is the view leaving the screen.
class EditorHost {
public:
    // Builds the model, loads a small QML host around the editor and puts it in the window. When
    // the QML does not load, m_root stays null, a test failure carries the QML error, and
    // present() returns false.
    EditorHost(QQmlEngine& engine, AppShortcuts& shortcuts, Shortcuts& shortcutGroup)
        : m_editor(
              shortcuts, shortcutGroup,
              QList<AppShortcutKind>(AppShortcutKinds::allCases.begin(), AppShortcutKinds::allCases.end()),
              true)
    {
        // The inline QML imports Vevozozu.AppShortcuts, so the module has to be registered with
        // this engine before the component is compiled.
        installAppShortcutViews(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "import Vevozozu.AppShortcuts\n"
                          "Rectangle {\n"
                          "    id: host\n"
                          "    required property var editor\n"
                          "    color: palette.window\n"
                          "    KeyboardShortcutAssignmentEditor {\n"
                          "        objectName: \"keyboardShortcutAssignmentEditor\"\n"
                          "        x: 20; y: 20; width: host.width - 40\n"
                          "        editor: host.editor\n"
                          "    }\n"
                          "    KeyboardShortcutMoveConfirmation { editor: host.editor }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/test/EditorHost.qml")));
        // The host's "editor" property is required, so it must be given at creation; setting it
        // afterwards would be too late and creation would fail. The cast also gives null when no
        // object was created.
        m_root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("editor"), QVariant::fromValue<QObject*>(&m_editor)}})));
        EXPECT_TRUE(m_root) << component.errorString().toStdString();
        m_window.resize(640, 400);
        if (m_root) {
            // This makes the root a visual child only; m_root still owns it. The size is copied
            // once and does not follow later window resizing: with 640 across, the editor gets 640
            // - 40 = 600.
            m_root->setParentItem(m_window.contentItem());
            m_root->setSize(m_window.size());
        }
        // Hiding and closing both arrive here as visibleChanged(false), which is how the tests
        // make the view leave the screen. The model is the connection's context object, so the
        // lambda cannot run after the model is gone.
        QObject::connect(&m_window, &QWindow::visibleChanged, &m_editor, [this](bool visible) {
            if (!visible)
                m_editor.viewDisappeared();
        });
    }
    ~EditorHost() { m_root.reset(); }

    QQuickWindow* window() { return &m_window; }
    QQuickItem* rootObject() { return m_root.get(); }
    KeyboardShortcutAssignmentEditorModel& editor() { return m_editor; }
    // Can be called again after hide(): the same window and model come back, with nothing rebuilt.
    bool present()
    {
        m_window.show();
        m_window.requestActivate();
        return m_root != nullptr;
    }

private:
    // The order of these members matters, as they are destroyed from the bottom up: the QML root
    // first, then the window, and the model last, because the root's bindings and the window's
    // visibleChanged handler both use it.
    KeyboardShortcutAssignmentEditorModel m_editor;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};

// Gives each test its own QML engine and editor window over the base fixture's shortcuts and
// state. Tests find items by object name, send them synthetic input and let the event loop run
// before they check the result.
class ShortcutsWindow : public AppShortcutsTest {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override
    {
        // The test sets by hand what the start-up task would set, then registers the stored
        // shortcuts so that both actions have hot keys before the editor opens.
        state().hasStartedServices = true;
        shortcuts().registerStoredShortcuts();
        controller = std::make_unique<EditorHost>(engine, shortcuts(), state().shortcuts());
        ASSERT_TRUE(controller->present());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        settle();
    }
    // The host goes while the engine, the shortcuts and the state it refers to are still alive.
    void TearDown() override { controller.reset(); }

    // Five rounds of event handling with 10 ms waits, so about 50 ms in all. Handlers, bindings
    // and layout may queue further work for a later round, which a single pass could miss.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
    }
    // Repeater delegates are in the visual tree only.
    static QQuickItem* find(QQuickItem* from, const char* name)
    {
        return find(from, QString::fromLatin1(name));
    }
    static QQuickItem* find(QQuickItem* from, const QString& name)
    {
        return vz::testing::findItem(from, name);
    }
    // A missing item is recorded as a failure and returned as null, so callers that dereference
    // the result check it first. The search starts at the window's content item and follows the
    // visual tree.
    QQuickItem* item(const QString& name)
    {
        QQuickItem* found = find(controller->window()->contentItem(), name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    // Also finds objects that are not items, such as the alert, by searching the QObject children
    // first and the visual tree second. Unlike item(), it reports nothing when the name is
    // unknown; callers assert on the result.
    QObject* object(const QString& name)
    {
        if (QObject* found = controller->rootObject()->findChild<QObject*>(name))
            return found;
        return find(controller->window()->contentItem(), name);
    }
    QPoint centre(QQuickItem* it)
    {
        return it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint();
    }
    // A missing item ends only this helper, since ASSERT returns from the function it stands in;
    // the test itself carries on with the failure recorded.
    void click(const QString& name)
    {
        QQuickItem* it = item(name);
        ASSERT_TRUE(it);
        QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre(it));
        settle();
    }
    // The key goes to the window, which passes it to whichever item has active focus. The recorder
    // therefore gets it only after a click or forceActiveFocus().
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(controller->window(), key, modifiers);
        settle();
    }
    // isVisible() is the effective visibility, so a hidden ancestor also gives false. The item
    // must exist in either case: EXPECT_FALSE(shown(...)) on an unknown name still fails the test
    // through item().
    bool shown(const QString& name) { return item(name) && item(name)->isVisible(); }
    QString text(const QString& name)
    {
        return item(name) ? item(name)->property("text").toString() : QString();
    }
    KeyboardShortcutRecorder* recorder(Kind kind)
    {
        return qobject_cast<KeyboardShortcutRecorder*>(
            item("shortcutRecorder." + AppShortcutKinds::rawValue(kind)));
    }

    QQmlEngine engine;
    std::unique_ptr<EditorHost> controller;
};

// Follows one recording from start to finish: the click begins it, a key without a modifier is
// refused, and a valid combination is stored and ends it.
TEST_F(ShortcutsWindow, aClickRecordsTheNextCombinationAndTheFieldShowsItsKeyCaps)
{
    EXPECT_TRUE(shown("shortcutRecordingInstructions"));
    // The stored shortcut is still the default here, so neither the default line nor the reset
    // button has a reason to show.
    EXPECT_TRUE(shown("shortcutKeycaps.readSelection"));
    EXPECT_EQ(text("keycapLabel.modifier-control"), QStringLiteral("Ctrl"));
    EXPECT_FALSE(shown("shortcutDefault.readSelection"));
    EXPECT_FALSE(shown("resetShortcut.readSelection"));

    click("shortcutField.readSelection");
    EXPECT_EQ(controller->editor().recordingKind(), Kind::readSelection);
    EXPECT_TRUE(recorder(Kind::readSelection)->hasActiveFocus());
    EXPECT_TRUE(shown("shortcutPrompt.readSelection"));
    EXPECT_TRUE(shortcuts().isIgnoringGlobalShortcutsForShortcutRecording());

    // A refused key does not end the recording: the next press is recorded without another click
    // on the field.
    press(Qt::Key_T);
    EXPECT_TRUE(shown("shortcutRejectedLabel.readSelection"));
    EXPECT_EQ(text("shortcutRejectedLabel.readSelection"), QStringLiteral("Add a modifier"));
    EXPECT_TRUE(shown("shortcutInvalidMessage.readSelection"));

    press(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(current(Kind::readSelection),
              shortcutOf(15, {KeyboardShortcutModifierSet::control, KeyboardShortcutModifierSet::option}));
    EXPECT_FALSE(shortcuts().isIgnoringGlobalShortcutsForShortcutRecording());
    EXPECT_FALSE(recorder(Kind::readSelection)->hasActiveFocus()) << "focus is given up when recording ends";
    EXPECT_TRUE(shown("shortcutKeycaps.readSelection"));
    // Qt's Alt modifier is stored as "option" but its cap reads "Alt".
    EXPECT_EQ(text("keycapLabel.modifier-option"), QStringLiteral("Alt"));
    EXPECT_TRUE(shown("shortcutDefault.readSelection"));
    EXPECT_EQ(text("keycapLabel.modifier-control"), QStringLiteral("Ctrl"));
    // Beside caps that read "Ctrl", the default line spells the modifier as they do.
    EXPECT_EQ(text("shortcutDefault.readSelection"), QStringLiteral("Default: Ctrl + Shift + R"));
    EXPECT_FALSE(shown("shortcutNote.readSelection"));
}

// The row holds three forms of the same shortcut and shows the widest one that fits its width.
TEST_F(ShortcutsWindow, aNarrowedKeycapRowDropsToNarrowCapsThenToItsCompactText)
{
    QQuickItem* row = item("shortcutKeycaps.readSelection");
    ASSERT_TRUE(row);
    QQuickItem* full = find(row, "keycapRowFull");
    QQuickItem* narrow = find(row, "keycapRowSymbolOnly");
    QQuickItem* compact = find(row, "keycapRowCompact");
    ASSERT_TRUE(full && narrow && compact);
    EXPECT_TRUE(full->isVisible());
    EXPECT_GE(item("keycapLabel.modifier-control")->parentItem()->width(), 58 + 6);

    // The two widths lie just either side of the switching point. If the narrow caps need 100, a
    // row of 101 still shows them and a row of 99 falls back to the text.
    row->setWidth(narrow->implicitWidth() + 1);
    settle();
    EXPECT_FALSE(full->isVisible());
    EXPECT_TRUE(narrow->isVisible());
    EXPECT_LT(narrow->implicitWidth(), full->implicitWidth());

    row->setWidth(narrow->implicitWidth() - 1);
    settle();
    EXPECT_TRUE(compact->isVisible());
    EXPECT_EQ(compact->property("text").toString(), QStringLiteral("Ctrl+Shift+R"));
}

TEST_F(ShortcutsWindow, aMenuShortcutPressedWhileRecordingIsRecordedNotPerformed)
{
    // Ctrl+W closes windows and Ctrl+A selects all: while recording they arrive as candidates.
    click("shortcutField.ocrCapture");
    press(Qt::Key_W, Qt::ControlModifier);
    // A reserved combination is refused with a label, and the window still being visible proves
    // that Ctrl+W did not close it. Escape then ends the recording and leaves the stored shortcut
    // as it was.
    EXPECT_EQ(text("shortcutRejectedLabel.ocrCapture"), QStringLiteral("Reserved shortcut"));
    EXPECT_TRUE(controller->window()->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(controller->editor().recordingKind());
    EXPECT_EQ(current(Kind::ocrCapture), controlShiftO);
}

TEST_F(ShortcutsWindow, theRecorderReportsOnlyWhileRecordingAndSwallowsKeysEitherWay)
{
    KeyboardShortcutRecorder* field = recorder(Kind::ocrCapture);
    ASSERT_TRUE(field);
    int caught = 0, begun = 0;
    QObject::connect(field, &KeyboardShortcutRecorder::keyCaught, [&caught] { ++caught; });
    QObject::connect(field, &KeyboardShortcutRecorder::begin, [&begun] { ++begun; });

    // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it claims the
    // key as an ordinary key press; leaving it unaccepted lets the shortcut run. The recorder may
    // claim it only while recording.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendEvent(field, &override);
    EXPECT_FALSE(override.isAccepted());
    // Focus alone does not start a recording, so this valid combination is neither reported nor
    // stored.
    field->forceActiveFocus();
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(caught, 0);
    EXPECT_EQ(current(Kind::ocrCapture), controlShiftO);

    click("shortcutField.ocrCapture");
    EXPECT_EQ(begun, 1);
    QKeyEvent recordingOverride(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendEvent(field, &recordingOverride);
    EXPECT_TRUE(recordingOverride.isAccepted());
    // Backspace during a recording is reported like other keys, but it removes the shortcut
    // instead of becoming one. With nothing left to remove, the clear button is disabled.
    press(Qt::Key_Backspace);
    EXPECT_EQ(caught, 1);
    EXPECT_EQ(current(Kind::ocrCapture), KeyboardShortcut::unassigned);
    EXPECT_TRUE(shown("shortcutNone.ocrCapture"));
    EXPECT_FALSE(item("clearShortcut.ocrCapture")->isEnabled());
}

TEST_F(ShortcutsWindow, theOtherActionsHotKeyOpensTheAlertAndMoveShortcutMovesIt)
{
    click("shortcutField.readSelection");
    // Simulates the other action's registered hot key firing during the recording. It arrives
    // through the hot key manager, not as a key event in the window, and still counts as the
    // combination the user wants.
    ASSERT_TRUE(manager->press(Kind::ocrCapture));
    settle();
    QObject* alert = object(QStringLiteral("shortcutConfirmationAlert"));
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->property("visible").toBool());
    EXPECT_EQ(alert->property("title").toString(), QStringLiteral("Confirm Shortcut"));
    EXPECT_FALSE(shortcuts().isIgnoringGlobalShortcutsForShortcutRecording());

    QObject* move = object(QStringLiteral("moveShortcut"));
    ASSERT_TRUE(move);
    // Emits the button's clicked signal by name, so the test does not depend on where the alert
    // places its buttons.
    QMetaObject::invokeMethod(move, "clicked");
    settle();
    // The combination changes owner instead of being shared: Read Selection gets it and OCR
    // Capture is left with none.
    EXPECT_EQ(current(Kind::readSelection), controlShiftO);
    EXPECT_EQ(current(Kind::ocrCapture), KeyboardShortcut::unassigned);
    EXPECT_TRUE(shown("shortcutNone.ocrCapture"));
    EXPECT_FALSE(alert->property("visible").toBool());
}

TEST_F(ShortcutsWindow, closingTheWindowWhileRecordingEndsRecordingMode)
{
    click("shortcutField.readSelection");
    ASSERT_TRUE(shortcuts().isIgnoringGlobalShortcutsForShortcutRecording());
    // close() hides the window, the host's visibleChanged handler calls viewDisappeared(), and the
    // model ends the recording.
    controller->window()->close();
    settle();
    EXPECT_FALSE(shortcuts().isIgnoringGlobalShortcutsForShortcutRecording());
    EXPECT_FALSE(controller->editor().recordingKind());
}

TEST_F(ShortcutsWindow, whereTheDesktopHasNoGlobalShortcutsTheWindowNamesTheCommandsToBind)
{
    EXPECT_FALSE(shown("desktopShortcutNotice"));
    controller->window()->hide();
    state().shortcuts().setGlobalShortcutsAvailable(false);
    ASSERT_TRUE(controller->present());
    settle();
    EXPECT_TRUE(shown("desktopShortcutNotice"));
    QStringList commands;
    // A std::function because the lambda calls itself for each child item. Commands are collected
    // parent first and in child order, and the comparison below depends on that order.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* from) {
        if (from->objectName() == QLatin1String("desktopShortcutCommand"))
            commands << from->property("text").toString();
        for (QQuickItem* child : from->childItems())
            collect(child);
    };
    collect(controller->window()->contentItem());
    EXPECT_EQ(commands, (QStringList{"vevozozu --read-selection", "vevozozu --read-clipboard",
                                     "vevozozu --capture-text"}));
    // The editor below the commands is still whole in the window.
    QQuickItem* editor = item("keyboardShortcutAssignmentEditor");
    ASSERT_TRUE(editor);
    // The editor's y is relative to the host, which sits at the window's origin. At a height of
    // 400 and a y of 20, the editor may be at most 380 high.
    EXPECT_LE(editor->y() + editor->height(), controller->window()->height());
}

TEST_F(ShortcutsWindow, Screenshot)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "screenshots are taken on the X server";
    QDir().mkpath(vz::test::treePath(APP_SHORTCUTS_SCREENSHOT_DIR));
    const auto grab = [this](const char* name) {
        // Parks the pointer near the bottom left corner so that no control is drawn hovered, then
        // waits 300 ms for the window to come to rest.
        QTest::mouseMove(controller->window(), QPoint(5, controller->window()->height() - 5));
        QTest::qWait(300);
        ASSERT_TRUE(controller->window()->grabWindow().save(
            vz::test::treePath(APP_SHORTCUTS_SCREENSHOT_DIR "/") + QString::fromLatin1(name)));
    };
    grab("keyboard-shortcuts-window.png");
    // OCR Capture without a shortcut shows the default line and the reset button; Read Selection rejected.
    click("shortcutField.ocrCapture");
    press(Qt::Key_Backspace);
    click("shortcutField.readSelection");
    press(Qt::Key_T);
    grab("keyboard-shortcuts-recording.png");

    // Ends the recording and gives OCR Capture back the shortcut that Backspace removed above; the
    // next picture needs its hot key to fire.
    press(Qt::Key_Escape);
    (void)shortcuts().applyShortcutAssignment(controlShiftO, Kind::ocrCapture, false);
    click("shortcutField.readSelection");
    ASSERT_TRUE(manager->press(Kind::ocrCapture));
    settle();
    grab("keyboard-shortcuts-confirm.png");

    press(Qt::Key_Escape);
    controller->window()->hide();
    state().shortcuts().setGlobalShortcutsAvailable(false);
    ASSERT_TRUE(controller->present());
    settle();
    grab("keyboard-shortcuts-without-global-shortcuts.png");
}

} // namespace
} // namespace vz::test
