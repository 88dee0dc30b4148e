#pragma once
// The real windows' tests: the application's player presenting an in-memory state on a hand-driven loop,
// and a fixture that needs the X server the test program starts.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/AppStatePreferenceStores.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/player-presenter/tests/support/DesktopViews.h"
#include "Vevozozu/player-presenter/tests/support/StandInPlayerHost.h"
#include "platform/async/ManualExecutor.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace vz::testing {

// The application's player presenting an in-memory state on a hand-driven loop.
struct PresentedState {
    PresentedState()
    {
        AppStateEnvironment environment = AppStateEnvironment::inMemory(executor);
        environment.preferences =
            AppStatePreferenceStores::sharing(defaults, std::make_shared<InMemoryPreferenceStore>());
        ReadNowOverlayApplicationPresenter::Options options;
        options.executor = &executor;
        options.frameDefaults = defaults;
        useDesktopViews(options);
        overlay = std::make_shared<ReadNowOverlayApplicationPresenter>(options);
        environment.services.readNowOverlayPresenter = overlay;
        state = std::make_unique<AppState>(std::move(environment));
        useStandInPlayerHost(*overlay, *state);
    }
    ManualExecutor executor;
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<ReadNowOverlayApplicationPresenter> overlay;
    std::unique_ptr<AppState> state;
};

struct QtWindows : ::testing::Test {
    void SetUp() override
    {
        ensureGuiApplication();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
    }
};

} // namespace vz::testing
