/*
 * Builds the onboarding stack for one test and drives it as a user would: the base class's fakes
 * feed the state, the state feeds the shortcuts and the window, and tests read results back from
 * the items or the stored preferences. One application serves the whole process, while state,
 * engine and window are made anew for each test. openWindow must come before any lookup or click,
 * since these go through the window's item tree. Changes reach the items through the event loop,
 * so the helpers that cause them let it turn before returning.
 */
#pragma once
// The Welcome & Setup window over a state on a hand-driven loop with a small Kokoro catalogue, shortcuts
// on a fake hot-key manager and in-memory preferences, shown in a window of its own; items are found
// by objectName and clicked, and windows can be saved as screenshots.

#include "platform/desktop-testing/GuiTestApplication.h"
// The printers above serve the catalogue's header too.
#define VZ_TEST_QT_PRINTERS
#include "Vevozozu/app-shortcuts/tests/AppShortcutsFixture.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/onboarding/PermissionGuidance.h"
#include "Vevozozu/onboarding/views/OnboardingWindowController.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/QuickItems.h"

#include <QApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <memory>

namespace vz::test {

inline void ensureViewApplication()
{
    if (QCoreApplication::instance())
        return;
    // Both settings must come before the first Quick window and the first Controls import, which
    // fix them for the process. Software rendering needs no GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Fusion");
    // QApplication keeps references to argc and argv, so they are static to live as long as it
    // does.
    static int argc = 1;
    static char name[] = "onboarding-views-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt Quick down in exit handlers crashes in its clean-up.
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    QApplication::setApplicationName(QStringLiteral("Vevozozu"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

// The one on screen where the window keeps hidden pages beside it, else the first.
inline QQuickItem* findItem(QQuickItem* from, const QString& name)
{
    const QList<QQuickItem*> found = vz::testing::findItems(from, name);
    for (QQuickItem* item : found)
        if (item->isVisible())
            return item;
    // The fallback may be a hidden item, so a non-null result does not mean that it can be seen.
    return found.isEmpty() ? nullptr : found.first();
}

inline void settle(int turns = 6)
{
    // Events and short waits alternate so that work queued or timed by one turn can run in the
    // next; the default six turns take about 60 ms.
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

inline void saveScreenshot(QQuickWindow& window, const QString& name)
{
    QDir().mkpath(treePath(ONBOARDING_SCREENSHOT_DIR));
    const QImage image = window.grabWindow();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(treePath(ONBOARDING_SCREENSHOT_DIR "/") + name));
}

class OnboardingViewTest : public AppShortcutsTest {
protected:
    static void SetUpTestSuite() { ensureViewApplication(); }

    void SetUp() override
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.preferences = AppStatePreferenceStores::sharing(defaults, shortcutSuite);
        env.services.globalShortcutManager = manager;
        env.services.menuBarActionFeedbackPresenter = notices;
        // Eight voices are more than the six the voice page lists, so a test can see one drop out:
        // with ff_siwis selected bm_george is sixth, and selecting bm_george makes ef_dora sixth
        // instead.
        env.kokoroVoices = kokoroCatalog({{"af_sarah", "Sarah", "en-US"},
                                          {"af_heart", "Heart", "en-US"},
                                          {"am_adam", "Adam", "en-US", "male"},
                                          {"bf_emma", "Emma", "en-GB"},
                                          {"bm_george", "George", "en-GB", "male"},
                                          {"ef_dora", "Dora", "es"},
                                          {"ff_siwis", "Siwis", "fr"},
                                          {"if_sara", "Sara", "it"}});
        m_state = std::make_unique<AppState>(std::move(env));
        m_shortcuts = std::make_unique<AppShortcuts>(AppShortcuts::Dependencies::fromServices(
            m_state->services(), *m_state, notifications, actions, clock));
        m_state->hasStartedServices = true;
        m_shortcuts->registerStoredShortcuts();
        onboarding = std::make_unique<OnboardingController>(defaults);
        system.setDarkOverride(false);
        installReadNowPlayerViews(engine, &system);
        installOnboardingViews(engine, &m_state->look());
    }
    void TearDown() override
    {
        // The window was given raw pointers to the other three, so it goes first. Left to the
        // destructor, m_shortcuts and m_state, declared last, would go before it.
        window.reset();
        onboarding.reset();
        m_shortcuts.reset();
        m_state.reset();
    }

    AppState& appState() { return *m_state; }
    AppShortcuts& appShortcuts() { return *m_shortcuts; }

    // The window as the shell makes it, shown.
    void openWindow(bool reduceMotion = true)
    {
        OnboardingWindowModel::Dependencies deps;
        deps.state = m_state.get();
        auto previewDependencies = VoicePreviews::Dependencies::fromServices(m_state->services(), *m_state);
        previewDependencies.player = [this](BackendVoiceOption voice, bool) -> Task<> {
            previews << voice.id;
            co_return;
        };
        deps.voicePreviews = std::make_shared<VoicePreviews>(std::move(previewDependencies));
        deps.onboarding = onboarding.get();
        deps.shortcuts = m_shortcuts.get();
        deps.guidance = guidance;
        deps.finish = [this] { ++finishes; };
        // Reduced motion is the default because a page that fades in could still be part-way when
        // settle returns.
        deps.reduceMotion = reduceMotion;
        window = std::make_unique<OnboardingWindowController>(engine, std::move(deps));
        ASSERT_TRUE(window->present());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        settle();
    }

    QQuickItem* item(const QString& name)
    {
        // A missing item marks the test failed and null is returned, so check before
        // dereferencing.
        QQuickItem* found = findItem(window->window()->contentItem(), name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    bool shown(const QString& name)
    {
        QQuickItem* found = findItem(window->window()->contentItem(), name);
        // An absent item counts as not shown without failing, which lets tests assert that
        // something is gone.
        return found && found->isVisible();
    }
    QString text(const QString& name)
    {
        return item(name) ? item(name)->property("text").toString() : QString();
    }
    void click(const QString& name)
    {
        QQuickItem* it = item(name);
        ASSERT_TRUE(it) << name.toStdString();
        // The centre is turned into window coordinates: a 100 by 30 button at (200, 400) is
        // pressed at (250, 415).
        const QPointF centre = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
        QTest::mouseClick(window->window(), Qt::LeftButton, {}, centre.toPoint());
        settle();
    }
    void goTo(OnboardingStep step)
    {
        // Sets the step directly, so any page can be reached without walking through those before
        // it.
        onboarding->setCurrentStepIndex(OnboardingSteps::index(step));
        settle();
    }

    // Declared before the engine, which is given its address, so that it is destroyed after it.
    ReadNowSystemAppearance system;
    QQmlEngine engine;
    PermissionGuidance guidance{DesktopSessionType::x11};
    std::unique_ptr<OnboardingController> onboarding;
    std::unique_ptr<OnboardingWindowController> window;
    QStringList previews;
    int finishes = 0;

private:
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<AppShortcuts> m_shortcuts;
};

} // namespace vz::test
