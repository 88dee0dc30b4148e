#include "Vevozozu/player-presenter/tests/support/DesktopViews.h"

#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "platform/appearance/SystemColorScheme.h"
#include "platform/windowing/DesktopCompositing.h"

#include <QQmlEngine>
#include <gtest/gtest.h>

#include <memory>

namespace vz::testing {

namespace {

struct Views {
    SystemColorScheme colorScheme;
    X11DesktopCompositing compositing;
    ReadNowSystemAppearance appearance{&colorScheme, &compositing};
    QQmlEngine engine;
    Views() { installReadNowPlayerViews(engine, &appearance); }
};

// Ends the views once the last test has run, before the exit handlers (where tearing Qt Quick down
// crashes): the engine's script heap, which the leak check does not read, holds nothing at exit then.
class ViewsEnvironment final : public ::testing::Environment {
public:
    Views& views()
    {
        if (!m_views)
            m_views = std::make_unique<Views>();
        return *m_views;
    }
    void TearDown() override { m_views.reset(); }

private:
    std::unique_ptr<Views> m_views;
};

Views& views()
{
    static ViewsEnvironment* const environment = [] {
        auto* made = new ViewsEnvironment;
        ::testing::AddGlobalTestEnvironment(made); // GoogleTest's from now on
        return made;
    }();
    return environment->views();
}

} // namespace

QQmlEngine& desktopViewEngine()
{
    return views().engine;
}

ReadNowSystemAppearance& desktopViewAppearance()
{
    return views().appearance;
}

void useDesktopViews(ReadNowOverlayApplicationPresenter::Options& options)
{
    options.engine = &views().engine;
    options.colorScheme = &views().colorScheme;
    if (!options.compositing)
        options.compositing = &views().compositing;
}

} // namespace vz::testing
