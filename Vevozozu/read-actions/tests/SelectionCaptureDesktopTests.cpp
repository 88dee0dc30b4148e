// Read Selection's capture end to end on a private desktop: AT-SPI from a Qt text field, the primary
// selection of a window that exposes no text, and the copy keystroke into a window that only answers
// Ctrl+C, with the user's clipboard back afterwards.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/chunking/ReadSourceCoding.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/read-actions/ReadActionsInstallation.h"
#include "Vevozozu/read-actions/ReaderHelperConfigurationStore.h"
#include "Vevozozu/read-actions/SelectionCaptureService.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "Vevozozu/read-actions/detail/FrontmostApplicationResolver.h"
#include "Vevozozu/read-actions/tests/PrivateDesktop.h"
#include "Vevozozu/read-actions/tests/ReadActionDependencies.h"
#include "Vevozozu/text-preparation/SpeechNormalizationSetting.h"
#include "platform/async/ManualExecutor.h"

#include "platform/core/tests/TreePaths.h"
#include <QClipboard>
#include <QMimeData>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::test;

namespace {

// Captures selected text from real windows that run as child processes on a private X display, and
// checks the text, the source program named and the state left behind. The suite shares one
// desktop, while each test gets its own window access, clipboard access and capture service. The
// first three tests call the service directly, one for each way of getting text. The last two go
// through installReadActions, AppState and SpeechTextPipeline, the road a user's read takes.
// Windows start asynchronously, so most tests poll until the window has published its text before
// they capture.
class SelectionCaptureDesktopTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the state of the display can carry over between tests. A
    // test has to set or clear the selections it depends on.
    static void SetUpTestSuite() { desktop = new PrivateDesktop(); }
    // The X server and the buses are child processes: they outlive a desktop that is never deleted.
    static void TearDownTestSuite()
    {
        delete desktop;
        desktop = nullptr;
    }

    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs, with window still null.
        if (!desktop->isRunning())
            GTEST_SKIP() << desktop->failure.toStdString();
        windows = std::make_shared<X11DesktopWindows>(desktop->server->display());
        clipboard = std::make_shared<QtClipboardAccess>();
        // The same X11DesktopWindows object fills the last two roles of the service, so both see
        // the same display.
        service = std::make_unique<SelectionCaptureService>(
            std::make_shared<AtspiFocusedSelectionReader>(desktop->bus.address()), clipboard, windows,
            windows);
    }

    // Runs after a failed ASSERT has left the test early too, so the child window does not stay in
    // front for the next test.
    void TearDown() override { PrivateDesktop::stop(window); }

    static inline PrivateDesktop* desktop = nullptr;
    std::shared_ptr<X11DesktopWindows> windows;
    std::shared_ptr<QtClipboardAccess> clipboard;
    std::unique_ptr<SelectionCaptureService> service;
    std::unique_ptr<QProcess> window;
};

TEST_F(SelectionCaptureDesktopTest, AccessibleTextFieldIsReadDirectly)
{
    if (!desktop->hasAccessibilityBus)
        GTEST_SKIP() << "no accessibility bus launcher";
    window = desktop->startWindow(
        vz::test::treePath(VZ_ACCESSIBLE_TEXT_WINDOW),
        {QStringLiteral("  Read these selected words  "), QStringLiteral("0"), QStringLiteral("22")});
    ASSERT_TRUE(window);
    // Result needs a value from the start. This error is replaced by the first attempt in the
    // loop.
    Result<QString, SelectionCaptureError> result =
        fail(SelectionCaptureError::of(SelectionCaptureError::Kind::unknown));
    // The field registers with the accessibility registry a moment after it shows.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // With the first argument false there is no copy keystroke to fall back on, so the text
        // has to come from a direct read.
        result = service->captureSelectedText(false, false);
        if (result)
            break;
        // At most 100 attempts with 50 ms between them, so about five seconds plus the time of the
        // calls. Sleeping does not hold up the window, which runs in its own process.
        QThread::msleep(50);
    }
    ASSERT_TRUE(result) << result.error().logName().toStdString();
    // The selection covers the first 22 characters, "  Read these selected " with two leading
    // spaces and one trailing. The capture trims both ends.
    EXPECT_EQ(result.value(), QStringLiteral("Read these selected"));

    // The resolver is given this process's ID so that it can tell the test's own windows from
    // those of other programs.
    const auto source = FrontmostApplicationResolver(FrontmostApplicationResolver::frontmostSourceApplication(
                                                         windows, QCoreApplication::applicationPid()))
                            .resolveSourceApplication({});
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->bundleID.isEmpty());
    EXPECT_EQ(source->activeTitle, QStringLiteral("Accessible text"));
}

TEST_F(SelectionCaptureDesktopTest, PrimarySelectionOfAWindowWithoutAccessibleText)
{
    window = desktop->startWindow(vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW),
                                  {QStringLiteral("--primary"), QStringLiteral("\n primary words \n")});
    ASSERT_TRUE(window);
    std::optional<QString> primary;
    // Waits up to 50 times 20 ms, about a second, for the window to take the primary selection. A
    // capture made earlier could find it empty.
    for (int i = 0; i < 50 && !primary; ++i) {
        primary = clipboard->primarySelectionText();
        clipboard->pause(20);
    }
    const auto result = service->captureSelectedText(true, false);
    ASSERT_TRUE(result) << result.error().logName().toStdString();
    // Line breaks are trimmed as well as spaces.
    EXPECT_EQ(result.value(), QStringLiteral("primary words"));
}

TEST_F(SelectionCaptureDesktopTest, CopyKeystrokeFallbackRestoresTheUsersClipboard)
{
    // The clipboard takes ownership in setMimeData, so this object must not be deleted here.
    auto* before = new QMimeData;
    before->setText(QStringLiteral("the user's own clipboard"));
    // The length is given because the first byte is zero, and the data would otherwise end before
    // it. A second format beside the text shows that more than plain text is restored.
    before->setData(QStringLiteral("application/x-vz-test"), QByteArray("\x00\x01", 2));
    QGuiApplication::clipboard()->setMimeData(before);
    // A primary selection left in place could answer the capture first, and the copy keystroke
    // would never be tried.
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
    const ClipboardSnapshot saved = clipboard->snapshot();

    window = desktop->startWindow(vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW),
                                  {QStringLiteral("--copy"), QStringLiteral("  copied by Ctrl+C ")});
    ASSERT_TRUE(window);
    const auto result = service->captureSelectedText(true, false);
    ASSERT_TRUE(result) << result.error().logName().toStdString();
    EXPECT_EQ(result.value(), QStringLiteral("copied by Ctrl+C"));
    // The copy put the window's text on the clipboard for a moment. Comparing the items with the
    // earlier snapshot shows that the user's content is back.
    EXPECT_EQ(clipboard->snapshot().items, saved.items);

    // Without the fallback nothing is typed into the window and the error is the direct read's.
    const auto direct = service->captureSelectedText(false, false);
    ASSERT_FALSE(direct);
    EXPECT_NE(direct.error().kind, SelectionCaptureError::Kind::clipboardFallbackUnavailable);
}

TEST_F(SelectionCaptureDesktopTest, InstalledServicesCaptureAndNameTheWindowInFront)
{
    // Declared before the environment and the state built on it, so it is destroyed after both.
    ManualExecutor executor;
    AppStateEnvironment environment = AppStateEnvironment::inMemory(executor);
    // Must be stored before installReadActions, which loads the configuration. Unreadable data has
    // to end in the defaults and must not stop the installation.
    environment.preferences.standard->setData(readerHelperConfigurationKey, "not a configuration");
    installReadActions(environment);
    EXPECT_EQ(environment.readerHelperConfiguration, defaultReaderHelperConfiguration());
    ASSERT_TRUE(environment.services.readerHelperEngine);

    window = desktop->startWindow(vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW),
                                  {QStringLiteral("--primary"), QStringLiteral("installed capture")});
    ASSERT_TRUE(window);
    for (int i = 0; i < 50 && !clipboard->primarySelectionText(); ++i)
        clipboard->pause(20);
    const auto captured = environment.services.selectionCaptureService->captureSelectedText(true, false);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured.value(), QStringLiteral("installed capture"));
    const auto source = environment.services.sourceApplicationResolver->resolveSourceApplication({});
    ASSERT_TRUE(source);
    EXPECT_EQ(source->activeTitle, QStringLiteral("Selection source"));

    // Read Selection's road through the state: capture, source program, Reader Helper, summary.
    AppState state(std::move(environment));
    // Normalisation could reword the captured text. With it off, the result can be compared with
    // the exact words of the window.
    state.services().speechNormalization->setEnabled(false);
    SpeechTextPipeline pipeline(
        state, pipelineDependencies(state, [](const AppState&) { return std::optional<QString>(); }));
    const auto read = pipeline.captureSelectedTextForSpeech(true, false);
    ASSERT_TRUE(read) << read.error().logName().toStdString();
    EXPECT_EQ(read->text, QStringLiteral("installed capture"));
    EXPECT_EQ(read->sourceApplication, source);
    // The source window belongs to no built-in profile, so the helper leaves the text alone but
    // still records which program it saw.
    EXPECT_EQ(state.readerHelper().readerHelperLastRunSummary(),
              QStringLiteral("Reader Helper saw ") + source->label() +
                  QStringLiteral(" but no helper profile matched."));
}

} // namespace

// The same selection read from the popover (our own window in front, the window that was in front before
// it remembered) and from a shortcut (the source window in front) names the same program.
TEST_F(SelectionCaptureDesktopTest, PopoverAndShortcutReadsNameTheSameSourceProgram)
{
    ManualExecutor executor;
    AppStateEnvironment environment = AppStateEnvironment::inMemory(executor);
    installReadActions(environment);
    // Copied out before the environment is moved into the state, so that the test can question the
    // same resolver the pipeline uses.
    const auto resolver = environment.services.sourceApplicationResolver;
    AppState state(std::move(environment));
    state.services().speechNormalization->setEnabled(false);
    SpeechTextPipeline pipeline(
        state, pipelineDependencies(state, [](const AppState&) { return std::optional<QString>(); }));

    // Filled in by startWindow with the X window's ID, which the test later remembers and looks
    // for.
    quint32 sourceWindow = 0;
    window = desktop->startWindow(vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW),
                                  {QStringLiteral("--primary"), QStringLiteral("same words")}, &sourceWindow);
    ASSERT_TRUE(window);
    ASSERT_NE(sourceWindow, 0u);
    // Waits for these exact words, up to about five seconds, because a selection left from an
    // earlier window would satisfy a check for any text.
    for (int i = 0; i < 250 && clipboard->primarySelectionText() != QStringLiteral("same words"); ++i)
        clipboard->pause(20);

    const auto fromShortcut = pipeline.captureSelectedTextForSpeech(true, false);
    ASSERT_TRUE(fromShortcut) << fromShortcut.error().logName().toStdString();
    ASSERT_TRUE(fromShortcut->sourceApplication);
    EXPECT_EQ(fromShortcut->sourceApplication->activeTitle, QStringLiteral("Selection source"));

    QWindow own;
    own.setTitle(QStringLiteral("Popover"));
    own.resize(120, 80);
    own.show();
    // The window has to be known to the X server before it can be made the active one.
    for (int i = 0; i < 50 && !windows->window(quint32(own.winId())); ++i)
        clipboard->pause(20);
    desktop->setActiveWindow(quint32(own.winId()));
    // Our own window in front and nothing remembered: no source, as before.
    EXPECT_FALSE(resolver->resolveSourceApplication({}));

    // Has to precede the popover read: the remembered window is what stands in for the source
    // while our own window is in front.
    pipeline.rememberSourceWindow(sourceWindow);
    const auto fromPopover = pipeline.captureSelectedTextForSpeech(true, true);
    ASSERT_TRUE(fromPopover) << fromPopover.error().logName().toStdString();
    EXPECT_EQ(fromPopover->text, fromShortcut->text);
    // The whole source is compared, not just its title, so both roads must agree on the identifier
    // and name too.
    EXPECT_EQ(fromPopover->sourceApplication, fromShortcut->sourceApplication);
    EXPECT_EQ(displayLabel(*readSourceContext(fromPopover->sourceApplication)),
              displayLabel(*readSourceContext(fromShortcut->sourceApplication)));

    // Used once: a later capture with our own window in front has no source again.
    EXPECT_FALSE(resolver->resolveSourceApplication({}));
    // A shortcut's read with our own window in front names no program, whatever the popover saw.
    pipeline.rememberSourceWindow(sourceWindow);
    const auto ownInFront = pipeline.captureSelectedTextForSpeech(true, false);
    ASSERT_TRUE(ownInFront) << ownInFront.error().logName().toStdString();
    EXPECT_FALSE(ownInFront->sourceApplication);
    // A remembered window that has gone names nothing.
    auto* desktopResolver = dynamic_cast<FrontmostApplicationResolver*>(resolver.get());
    ASSERT_TRUE(desktopResolver);
    desktopResolver->rememberSourceWindow(sourceWindow);
    // The order matters: the window is remembered while it exists and only then stopped. The loop
    // waits up to two seconds for the X server to drop it, since a window still listed could be
    // named as the source. TearDown calls stop on the same pointer again.
    PrivateDesktop::stop(window);
    for (int i = 0; i < 100 && windows->window(sourceWindow); ++i)
        clipboard->pause(20);
    EXPECT_FALSE(resolver->resolveSourceApplication({}));
}
