// The Welcome & Setup window offscreen through its object tree: the walk with Back, the counter and the
// primary button, the progress dots, the four setup choices made through the state, the theme that
// recolours the window, and screenshots of every step under Xvfb.
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/onboarding/detail/OnboardingPageTexts.h"
#include "Vevozozu/onboarding/views/PermissionGuidanceMessageBox.h"
#include "Vevozozu/onboarding/views/tests/OnboardingViewFixture.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "platform/desktop-testing/QuickLayoutChecks.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlComponent>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace vz::test {
namespace {

using Window = OnboardingViewTest;

TEST_F(Window, TheWalkGoesThroughTheNineStepsAndTheLastFinishes)
{
    openWindow();
    EXPECT_EQ(window->window()->title(), QStringLiteral("Welcome to Vevozozu"));
    EXPECT_EQ(window->window()->size(), QSize(960, 700));
    EXPECT_EQ(window->window()->minimumSize(), QSize(480, 560));
    for (int index = 0; index < OnboardingSteps::count; ++index) {
        const OnboardingStep step = OnboardingSteps::allCases[size_t(index)];
        SCOPED_TRACE(rawValue(step).toStdString());
        EXPECT_TRUE(shown(QStringLiteral("onboardingPage.") + rawValue(step)));
        EXPECT_EQ(text("onboardingStepCounter"), QStringLiteral("Step %1 of 9").arg(index + 1));
        EXPECT_EQ(text("onboardingPrimaryButton"), onboarding->primaryButtonTitle());
        EXPECT_EQ(text("onboardingPageTitle"), OnboardingPageTexts::title(step));
        EXPECT_EQ(text("onboardingPhaseLabel"), OnboardingSteps::phaseHeader(step).label());
        // The first step keeps Back's place empty so that the counter does not move.
        EXPECT_EQ(shown("onboardingBack"), index != 0);
        EXPECT_NEAR(item("onboardingStepCounter")->mapToScene(QPointF()).x() +
                        item("onboardingStepCounter")->width() / 2,
                    window->window()->width() / 2.0, 1.0);
        // Exactly the current dot is wide.
        for (int dot = 0; dot < OnboardingSteps::count; ++dot)
            EXPECT_EQ(item(QStringLiteral("onboardingProgressDot.%1").arg(dot))->width(),
                      dot == index ? 30 : 11);
        if (index < OnboardingSteps::lastIndex)
            click(QStringLiteral("onboardingPrimaryButton"));
    }
    EXPECT_EQ(finishes, 0);
    click(QStringLiteral("onboardingPrimaryButton"));
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(onboarding->currentStepIndex(), 8);

    click(QStringLiteral("onboardingBack"));
    EXPECT_EQ(onboarding->currentStepIndex(), 7);
    // Return presses the primary button; on the last step it finishes instead of advancing.
    QTest::keyClick(window->window(), Qt::Key_Return);
    settle();
    EXPECT_EQ(onboarding->currentStepIndex(), 8);
    QTest::keyClick(window->window(), Qt::Key_Return);
    settle();
    EXPECT_EQ(finishes, 2);
}

// The last page says what starts a read on this desktop: the shortcut where the desktop delivers it, else
// the tray and the commands to bind, which can be selected; never a shortcut that does not work.
TEST_F(Window, TheLastPageSaysWhatStartsAReadOnThisDesktop)
{
    const KeyboardShortcut controlShiftR{
        15, {KeyboardShortcutModifierSet::control, KeyboardShortcutModifierSet::shift}, std::nullopt};
    appShortcuts().applyShortcutAssignment(controlShiftR, AppShortcutKind::readSelection, true);
    openWindow();
    goTo(OnboardingStep::ready);
    const struct {
        const char* name;
        bool globalShortcuts;
        QString desktop;
        const char* instructionHas;
    } cases[] = {
        {"global shortcuts", true, QString(), ""},
        {"KDE without them", false, QStringLiteral("KDE"), "KDE\u2019s settings"},
        {"sway", false, QStringLiteral("sway"), "bindsym"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        appState().shortcuts().setGlobalShortcutsAvailable(c.globalShortcuts);
        appState().shortcuts().setCurrentDesktop(c.desktop);
        settle();
        const QString detail = text("onboardingPageDetail");
        EXPECT_EQ(detail.contains(QStringLiteral("Ctrl+Shift+R")), c.globalShortcuts) << detail.toStdString();
        EXPECT_EQ(shown("desktopShortcutGuidance"), !c.globalShortcuts);
        if (c.globalShortcuts)
            continue;
        EXPECT_TRUE(detail.contains(QStringLiteral("choose Read Selection in the tray icon")))
            << detail.toStdString();
        const QString instruction = text("desktopShortcutGuidanceInstruction");
        EXPECT_TRUE(instruction.contains(QString::fromUtf8(c.instructionHas))) << instruction.toStdString();
        EXPECT_FALSE(instruction.contains(QStringLiteral("keyboard settings"))) << instruction.toStdString();
        QQuickItem* commands = item("desktopShortcutGuidanceCommands");
        ASSERT_TRUE(commands);
        EXPECT_TRUE(
            commands->property("text").toString().startsWith(QStringLiteral("vevozozu --read-selection")));
        EXPECT_TRUE(commands->property("selectByMouse").toBool());
    }
}

TEST_F(Window, ChoosingAThemeRecoloursTheWholeWindowAtOnce)
{
    appState().look().setReadNowOverlayBarTheme(ReadNowBarTheme::orvelsTheme);
    openWindow();
    QQuickItem* root = window->window()->rootObject();
    EXPECT_EQ(root->property("color").value<QColor>(), QColor(28, 19, 12));
    // Where the desktop gives no global shortcuts (sway): the commands to bind instead.
    window->model().setTheme(QStringLiteral("paper"));
    appState().shortcuts().setGlobalShortcutsAvailable(false);
    appState().shortcuts().setCurrentDesktop(QStringLiteral("sway"));
    goTo(OnboardingStep::ready);
    settle(10);
    saveScreenshot(*window->window(), QStringLiteral("onboarding-9-ready-without-global-shortcuts.png"));
    appState().shortcuts().setGlobalShortcutsAvailable(true);

    goTo(OnboardingStep::theme);
    window->model().setTheme(QStringLiteral("paper"));
    settle();
    EXPECT_EQ(appState().look().readNowOverlayBarTheme(), ReadNowBarTheme::paper);
    EXPECT_EQ(defaults->stringValue(PlayerLook::Keys::barTheme), QStringLiteral("paper"));
    const QColor paper = root->property("color").value<QColor>();
    EXPECT_NE(paper, QColor(28, 19, 12));
    // The primary button and the dots follow too.
    const auto* colors = qvariant_cast<ReadNowThemeColors*>(root->property("appearance"));
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->barBackground(), paper);
    EXPECT_EQ(item("onboardingProgressDot.7")->property("color").value<QColor>(), colors->accent());
}

TEST_F(Window, TheDefaultSizeIsSavedFromTheSegmentsAndThePreviewFollowsIt)
{
    openWindow();
    goTo(OnboardingStep::playerSizes);
    const struct {
        const char* segment;
        ReadNowOverlayDefaultSize size;
        bool hugePreview;
    } cases[] = {{"hugeReading", ReadNowOverlayDefaultSize::hugeReading, true},
                 {"iconPill", ReadNowOverlayDefaultSize::iconPill, false},
                 {"miniStrip", ReadNowOverlayDefaultSize::miniStrip, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segment);
        click(QStringLiteral("onboardingDefaultSize.") + QString::fromLatin1(c.segment));
        EXPECT_EQ(appState().look().readNowOverlayDefaultSize(), c.size);
        EXPECT_EQ(defaults->stringValue(PlayerLook::Keys::defaultSize), QString::fromLatin1(c.segment));
        EXPECT_TRUE(appState().status().interactionStatus().startsWith(u"Zero Zov default size set to "));
        EXPECT_EQ(shown("onboardingHugePreview"), c.hugePreview);
        EXPECT_EQ(shown("onboardingCompactPlayerPreview"), !c.hugePreview);
        EXPECT_EQ(text("onboardingSizeDescription"), OnboardingPageTexts::playerSizeDescription(c.size));
        EXPECT_EQ(item("onboardingSizePreview")->property("accessibilityDescription").toString(),
                  OnboardingPageTexts::playerSizePreviewDescription(c.size));
    }
    // The icon pill's box is its natural size times 0.66.
    click(QStringLiteral("onboardingDefaultSize.iconPill"));
    EXPECT_NEAR(item("onboardingCompactPlayerPreview")->implicitWidth(), 179.52, 0.01);
    EXPECT_NEAR(item("onboardingCompactPlayerPreview")->implicitHeight(), 42.24, 0.01);
    EXPECT_TRUE(shown("readNowIconPill"));
}

TEST_F(Window, AVoiceCanBePreviewedAndSelectedAndTheSelectedOneComesFirst)
{
    appState().services().voiceSelection->selectBackend(appState().voices().selectedBackendID(),
                                                        QStringLiteral("ff_siwis"));
    openWindow();
    goTo(OnboardingStep::voice);
    QStringList rows;
    for (const QVariant& row : window->model().voiceRows())
        rows << row.toMap().value(QStringLiteral("id")).toString();
    EXPECT_EQ(rows, (QStringList{"ff_siwis", "af_sarah", "af_heart", "am_adam", "bf_emma", "bm_george"}));
    EXPECT_TRUE(shown("onboardingVoiceSelected.ff_siwis"));
    EXPECT_FALSE(shown("onboardingVoiceSelect.ff_siwis"));
    EXPECT_TRUE(text("onboardingPageDetail").startsWith(u"Preview or select a voice from Kokoro"));

    click(QStringLiteral("onboardingVoicePreview.am_adam"));
    executor.runUntilIdle();
    EXPECT_EQ(previews, QStringList{"am_adam"});
    EXPECT_EQ(text("onboardingVoicePreview.am_adam"), QStringLiteral("Preview"));
    appState().voices().voicePreviewBrowser()->setActiveVoiceID(QString(EngineIdentifier::tindrel) +
                                                                QStringLiteral("::am_adam"));
    settle();
    EXPECT_EQ(text("onboardingVoicePreview.am_adam"), QStringLiteral("Playing"));
    EXPECT_EQ(text("onboardingVoicePreview.af_sarah"), QStringLiteral("Preview"));

    click(QStringLiteral("onboardingVoiceSelect.bm_george"));
    EXPECT_EQ(appState().voices().selectedVoiceID(), QStringLiteral("bm_george"));
    rows.clear();
    for (const QVariant& row : window->model().voiceRows())
        rows << row.toMap().value(QStringLiteral("id")).toString();
    // The chosen voice moves to the top; the one before drops back out of the first six.
    EXPECT_EQ(rows, (QStringList{"bm_george", "af_sarah", "af_heart", "am_adam", "bf_emma", "ef_dora"}));
    EXPECT_TRUE(shown("onboardingVoiceSelected.bm_george"));
}

TEST_F(Window, TheShortcutPageRecordsThroughTheEditorAndKeepsOCRBehindItsDisclosure)
{
    openWindow();
    goTo(OnboardingStep::shortcut);
    EXPECT_FALSE(shown("onboardingOCRCaptureEditor"));
    click(QStringLiteral("onboardingOCRShortcutDisclosure"));
    EXPECT_TRUE(shown("onboardingOCRCaptureEditor"));

    // A click on the field records the next combination; Return does not leave the page meanwhile.
    click(QStringLiteral("shortcutField.readSelection"));
    EXPECT_TRUE(window->model().isRecordingShortcut());
    QTest::keyClick(window->window(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_EQ(current(AppShortcutKind::readSelection), controlAltK);
    EXPECT_FALSE(window->model().isRecordingShortcut());

    // Leaving the page ends a recording, and the disclosure starts closed the next time.
    click(QStringLiteral("shortcutField.readSelection"));
    EXPECT_TRUE(window->model().isRecordingShortcut());
    click(QStringLiteral("onboardingPrimaryButton"));
    EXPECT_FALSE(window->model().isRecordingShortcut());
    EXPECT_FALSE(appState().shortcuts().shortcutRecordingEvent().has_value());
    click(QStringLiteral("onboardingBack"));
    EXPECT_FALSE(shown("onboardingOCRCaptureEditor"));

    // The ready page names the shortcut just set.
    goTo(OnboardingStep::ready);
    EXPECT_TRUE(text("onboardingPageDetail").contains(u"press Ctrl+Alt+K."));
}

// Where the desktop delivers no global shortcut (sway), the shortcut page offers none to set: it says how
// a key is bound there and shows the commands, with no field for a shortcut that would never arrive.
TEST_F(Window, TheShortcutPageOffersNoShortcutTheDesktopNeverDelivers)
{
    const KeyboardShortcut controlShiftR{
        15, {KeyboardShortcutModifierSet::control, KeyboardShortcutModifierSet::shift}, std::nullopt};
    appShortcuts().applyShortcutAssignment(controlShiftR, AppShortcutKind::readSelection, true);
    openWindow();
    goTo(OnboardingStep::shortcut);
    for (bool delivered : {true, false, true}) {
        SCOPED_TRACE(delivered ? "global shortcuts" : "sway");
        appState().shortcuts().setGlobalShortcutsAvailable(delivered);
        appState().shortcuts().setCurrentDesktop(delivered ? QString() : QStringLiteral("sway"));
        settle(10);
        const QString panel = item("onboardingReadSelectionPanel")->property("detail").toString();
        const QString detail = text("onboardingPageDetail");
        EXPECT_EQ(panel.contains(QStringLiteral("press this shortcut")), delivered) << panel.toStdString();
        EXPECT_EQ(detail.contains(QStringLiteral("no global shortcuts")), !delivered) << detail.toStdString();
        EXPECT_EQ(text("onboardingPageTitle").contains(QStringLiteral("Choose")), delivered);
        EXPECT_EQ(shown("shortcutField.readSelection"), delivered);
        EXPECT_EQ(shown("onboardingOCRShortcutGroup"), delivered);
        EXPECT_EQ(shown("desktopShortcutNotice"), !delivered);
        if (!delivered) {
            EXPECT_TRUE(panel.contains(QStringLiteral("Read Selection command"))) << panel.toStdString();
            const QString instruction =
                window->model().editor(AppShortcutKind::readSelection).desktopInstruction();
            EXPECT_TRUE(instruction.contains(QStringLiteral("bindsym"))) << instruction.toStdString();
            EXPECT_FALSE(instruction.contains(QStringLiteral("shortcuts below")))
                << instruction.toStdString();
            saveScreenshot(*window->window(),
                           QStringLiteral("onboarding-5-shortcut-without-global-shortcuts.png"));
        }
    }
}

// The default-size control keeps its width and its segments' places whichever size is chosen.
TEST_F(Window, TheDefaultSizeControlKeepsItsWidthAsTheChoiceMoves)
{
    openWindow();
    goTo(OnboardingStep::playerSizes);
    std::optional<qreal> width;
    std::optional<qreal> lastSegmentX;
    for (const char* size : {"hugeReading", "miniStrip", "iconPill", "hugeReading"}) {
        SCOPED_TRACE(size);
        window->model().setDefaultSize(QString::fromLatin1(size));
        settle();
        const qreal now = item("onboardingDefaultSizePicker")->width();
        const qreal x = item("onboardingDefaultSize.iconPill")->x();
        if (width) {
            EXPECT_EQ(now, *width);
            EXPECT_EQ(x, *lastSegmentX);
        }
        width = now;
        lastSegmentX = x;
    }
}

// The tray tour's mock popover lists the popover's read actions, Read URL… among them, in its order.
TEST_F(Window, TheTrayTourListsThePopoversReadActions)
{
    openWindow();
    goTo(OnboardingStep::menuBar);
    QQuickItem* actions = item("onboardingTourActions");
    ASSERT_TRUE(actions);
    QStringList titles;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* at) {
        if (at->objectName() != QStringLiteral("onboardingTourColumnTitle") && at->inherits("QQuickText"))
            titles << at->property("text").toString();
        for (QQuickItem* child : at->childItems())
            visit(child);
    };
    visit(actions);
    EXPECT_EQ(titles, (QStringList{"Read Selection", "OCR Capture", "Book / Document Reading",
                                   QStringLiteral("Read URL\u2026"), "Read Clipboard"}));
}

// Without the Kokoro voice the engine is still named Kokoro; the tones are said in a sentence of their own.
TEST_F(Window, TheVoicePageNamesTheEngineAndSaysApartThatItPlaysTestTones)
{
    appState().services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                        appState().voices().selectedVoiceID());
    openWindow();
    goTo(OnboardingStep::voice);
    for (bool tones : {false, true}) {
        SCOPED_TRACE(tones ? "test tones" : "the voice installed");
        appState().engines().setSpeaksWithTestModel(tones);
        settle();
        const QString detail = text("onboardingPageDetail");
        EXPECT_TRUE(detail.startsWith(QStringLiteral("Preview or select a voice from Kokoro below.")))
            << detail.toStdString();
        EXPECT_EQ(detail.contains(QStringLiteral("play soft test tones")), tones) << detail.toStdString();
    }
}

TEST_F(Window, AControlInARepresentationTakesNoClicksButOneInAnActionPanelDoes)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Vevozozu.Onboarding\n"
                      "Column { width: 400; property int presses: 0\n"
                      "  OnboardingRepresentationContainer { width: 400; style: 'liveChoicePreview'\n"
                      "    Button { objectName: 'inside'; text: 'Inside'; onClicked: presses += 1 } }\n"
                      "  OnboardingActionPanel { width: 400; title: 'T'; detail: 'D'\n"
                      "    Button { objectName: 'panel'; text: 'Panel'; onClicked: presses += 10 } } }",
                      QUrl(QStringLiteral("qrc:/tests/Containers.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    QQuickWindow view;
    root->setParentItem(view.contentItem());
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    settle();
    for (const char* name : {"inside", "panel"}) {
        QQuickItem* button = findItem(view.contentItem(), QString::fromLatin1(name));
        ASSERT_TRUE(button);
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        settle();
    }
    EXPECT_EQ(root->property("presses").toInt(), 10);
    root->setParentItem(nullptr);
}

TEST_F(Window, AStepChangeFadesThePageInUnlessMotionIsReduced)
{
    for (bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduced motion" : "motion");
        onboarding->setCurrentStepIndex(0);
        openWindow(reduceMotion);
        window->model().performPrimaryAction();
        QCoreApplication::processEvents();
        QQuickItem* slot = item(QStringLiteral("onboardingPage.menuBar"));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->opacity() < 1.0, !reduceMotion);
        EXPECT_TRUE(QTest::qWaitFor([&] { return slot->opacity() == 1.0 && slot->scale() == 1.0; }, 5000));
        EXPECT_FALSE(findItem(window->window()->contentItem(), QStringLiteral("onboardingPage.welcome")));
    }
}

TEST_F(Window, TheThemePickerOpensFromItsPanel)
{
    openWindow();
    goTo(OnboardingStep::theme);
    EXPECT_EQ(item("onboardingThemePreview")->property("styleLabel").toString(),
              QStringLiteral("Live theme preview"));
    click(QStringLiteral("readNowThemePickerButton"));
    EXPECT_TRUE(item("onboardingThemePicker")->property("isShowingThemes").toBool());
}

} // namespace
} // namespace vz::test

namespace vz::test {
namespace {

// For a person to look at: every step in the default theme, and the theme page with its catalogue open
// in a light theme. Taken on a real X server (the CTest entry runs these under xvfb-run).
TEST_F(Window, ScreenshotsOfEveryStep)
{
    openWindow();
    for (OnboardingStep step : OnboardingSteps::allCases) {
        goTo(step);
        settle(10);
        saveScreenshot(
            *window->window(),
            QStringLiteral("onboarding-%1-%2.png").arg(OnboardingSteps::index(step) + 1).arg(rawValue(step)));
    }
    goTo(OnboardingStep::playerSizes);
    window->model().setDefaultSize(QStringLiteral("hugeReading"));
    settle(10);
    saveScreenshot(*window->window(), QStringLiteral("onboarding-6-playerSizes-huge.png"));
    window->model().setDefaultSize(QStringLiteral("iconPill"));
    settle(10);
    saveScreenshot(*window->window(), QStringLiteral("onboarding-6-playerSizes-pill.png"));

    // A dark theme over the pages with the most of the desktop's own controls.
    window->model().setTheme(QStringLiteral("orvelsTheme"));
    for (OnboardingStep step : {OnboardingStep::shortcut, OnboardingStep::voice, OnboardingStep::ready}) {
        goTo(step);
        settle(10);
        saveScreenshot(*window->window(), QStringLiteral("onboarding-%1-%2-dark.png")
                                              .arg(OnboardingSteps::index(step) + 1)
                                              .arg(rawValue(step)));
    }

    goTo(OnboardingStep::theme);
    window->model().setTheme(QStringLiteral("paper"));
    settle(10);
    click(QStringLiteral("readNowThemePickerButton"));
    settle(20);
    saveScreenshot(*window->window(), QStringLiteral("onboarding-8-theme-paper-catalogue.png"));
}

// The named items under `root` that reach past the window's left or right edge, scrolling or not.
QStringList itemsBeyondTheSides(const QQuickItem& root, qreal windowWidth)
{
    QStringList beyond;
    const std::function<void(const QQuickItem*)> visit = [&](const QQuickItem* item) {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        if (!item->objectName().isEmpty() && item->width() > 0 && item->height() > 0) {
            const QRectF frame = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (frame.left() < -1 || frame.right() > windowWidth + 1)
                beyond << QStringLiteral("%1 at x %2, %3 wide")
                              .arg(item->objectName())
                              .arg(frame.x())
                              .arg(frame.width());
        }
        for (const QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(&root);
    return beyond;
}

// The window at the sizes a tiling desktop gives it, down to its own minimum: every step with nothing
// out of reach (inside the window or in a part that scrolls up and down, never sideways), the primary
// button whole; pictures of every step at the minimum for a person to look at.
TEST_F(Window, EveryStepFitsTheSizesATilingDesktopGivesDownToTheMinimum)
{
    openWindow();
    QQuickWindow& shown = *window->window();
    const QSize minimum = shown.minimumSize();
    EXPECT_LE(minimum.width(), 480);
    EXPECT_LE(minimum.height(), 600);
    for (const QSize size : {minimum, QSize(480, 600), QSize(636, 700), QSize(720, 860)}) {
        shown.resize(size.expandedTo(minimum));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == size.expandedTo(minimum); }, 5000));
        for (OnboardingStep step : OnboardingSteps::allCases) {
            goTo(step);
            settle(10);
            SCOPED_TRACE(QStringLiteral("%1x%2 %3")
                             .arg(shown.width())
                             .arg(shown.height())
                             .arg(rawValue(step))
                             .toStdString());
            EXPECT_EQ(vz::testing::itemsOutsideTheWindow(shown), QStringList());
            // The page rewraps to the width it gets: nothing is left to scroll to sideways.
            QQuickItem* page = item(QStringLiteral("onboardingPageArea"));
            ASSERT_TRUE(page);
            EXPECT_EQ(itemsBeyondTheSides(*page, shown.width()), QStringList());
            QQuickItem* primary = item(QStringLiteral("onboardingPrimaryButton"));
            ASSERT_TRUE(primary);
            EXPECT_LE(primary->mapToScene(QPointF(primary->width(), 0)).x(), shown.width());
            if (size == minimum)
                saveScreenshot(shown, QStringLiteral("onboarding-minimum-%1.png").arg(rawValue(step)));
        }
    }
}

// The guidance alert as the desktop's message box: its buttons in order, Not Now refusing, and a picture
// of it for a person to look at.
TEST_F(Window, ScreenshotOfTheGuidanceAlertAndItsAnswers)
{
    const PermissionGuidanceAlertPresenter presenter(PermissionGuidance(DesktopSessionType::wayland), {}, {});
    for (const auto& [kind, button, expected] :
         {std::tuple{PermissionGuidanceKind::readSelection, 1, std::optional<int>(1)},
          std::tuple{PermissionGuidanceKind::ocrCapture, 0, std::optional<int>(0)}}) {
        const PermissionGuidanceAlert alert = presenter.makeAlert(kind);
        QStringList shownButtons;
        // Answers the box once it is on screen.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&, button = button, kind = kind] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible())
                return;
            answer.stop();
            for (QPushButton* b : box->findChildren<QPushButton*>())
                shownButtons << b->text();
            if (kind == PermissionGuidanceKind::readSelection) {
                QDir().mkpath(treePath(ONBOARDING_SCREENSHOT_DIR));
                box->grab().save(treePath(ONBOARDING_SCREENSHOT_DIR "/") + "permission-guidance-alert.png");
            }
            box->findChild<QPushButton*>(QStringLiteral("permissionGuidanceButton.%1").arg(button))->click();
        });
        answer.start(20);
        EXPECT_EQ(runPermissionGuidanceMessageBox(alert), expected);
        EXPECT_EQ(shownButtons.size(), 2);
        EXPECT_TRUE(shownButtons.contains(alert.buttons[0]));
        EXPECT_TRUE(shownButtons.contains(QStringLiteral("Not Now")));
    }
}

// The guidance alert laid out whole at the desktop's own font sizes: a window title, and every text of it
// as tall as its wrapped lines need, inside the box; a picture at the largest for a person to look at.
TEST_F(Window, TheGuidanceAlertHasItsTitleAndEveryTextWholeAtAnyFontSize)
{
    const PermissionGuidanceAlertPresenter presenter(PermissionGuidance(DesktopSessionType::wayland), {}, {});
    const PermissionGuidanceAlert alert = presenter.makeAlert(PermissionGuidanceKind::readSelection);
    const QFont original = QApplication::font();
    for (const int points : {9, 14, 20}) {
        SCOPED_TRACE(points);
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            answer.stop();
            EXPECT_FALSE(box->windowHandle()->title().isEmpty());
            const QRect inside = box->rect();
            QStringList texts;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().isEmpty())
                    continue;
                texts << label->text();
                const QRect frame(label->mapTo(box, QPoint(0, 0)), label->size());
                EXPECT_TRUE(inside.contains(frame)) << label->text().toStdString();
                if (label->wordWrap())
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                        << label->text().toStdString();
                else
                    EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
            }
            // The alert's title is the box's heading, above the rest in a larger bold face.
            auto* heading = box->findChild<QLabel*>(QStringLiteral("permissionGuidanceHeading"));
            ASSERT_TRUE(heading);
            EXPECT_EQ(heading->text(), alert.messageText);
            EXPECT_TRUE(heading->font().bold());
            EXPECT_GT(heading->font().pointSizeF(), box->font().pointSizeF());
            EXPECT_TRUE(texts.join(u'\n').contains(alert.informativeText));
            if (points == 20) {
                QDir().mkpath(treePath(ONBOARDING_SCREENSHOT_DIR));
                box->grab().save(treePath(ONBOARDING_SCREENSHOT_DIR "/") +
                                 "permission-guidance-alert-large.png");
            }
            box->findChild<QPushButton*>(QStringLiteral("permissionGuidanceButton.1"))->click();
        });
        answer.start(20);
        EXPECT_EQ(runPermissionGuidanceMessageBox(alert), std::optional<int>(1));
    }
    QApplication::setFont(original);
}

} // namespace
} // namespace vz::test
