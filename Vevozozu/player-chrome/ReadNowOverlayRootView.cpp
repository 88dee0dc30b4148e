/*
 * Builds the factory that assembles the large view and its models for one panel. Each call makes
 * new models parented to the panel, then hands them to the QML root as initial properties together
 * with the optional panes. The panes come from the callbacks in the options, and a callback left
 * empty adds no property.
 */
#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"

#include "Vevozozu/player-chrome/HugeReadingPanelsPopoverWindow.h"
#include "Vevozozu/player-chrome/ReadNowOverlayViewModel.h"
#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-views/HugeReadingSidePaneSplit.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"

namespace vz {

ReadNowOverlayPanelViewFactory makeReadNowOverlayRootView(ReadNowOverlayRootViewOptions options)
{
    // The options are moved into the closure because the factory can run again for later panels.
    // sidePaneWidths is copied only as a pointer, so the store must outlive the split controllers
    // made from it.
    return [options = std::move(options)](QQmlEngine& engine, ReadNowOverlayQtPanel& panel,
                                          HugeReadingSession& session, bool reduceMotion) {
        registerReadNowPlayerChromeQmlModule();
        ReadNowPlayerViewModel& player = panel.model();
        auto* chrome = new ReadNowOverlayViewModel(player, &session, true, &panel);
        // Made before the control, which takes its pointer. Qt deletes children in the order they
        // were added, so the menu window goes before the control it binds to.
        auto* popover = new HugeReadingPanelsPopoverWindow(engine, player, panel.window(), &panel);
        auto* panels = new HugeReadingPanelsControlModel(session, popover, &panel);
        ReadNowOverlayPanelView view;
        view.source = QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/ReadNowOverlayView.qml"));
        auto* split = new HugeReadingSidePaneSplitController(options.sidePaneWidths, &panel);
        view.properties = {{QStringLiteral("chrome"), QVariant::fromValue<QObject*>(chrome)},
                           {QStringLiteral("panels"), QVariant::fromValue<QObject*>(panels)},
                           {QStringLiteral("sidePaneSplit"), QVariant::fromValue<QObject*>(split)},
                           {QStringLiteral("reduceMotion"), reduceMotion}};
        // Nests a pane under one key as source and properties, which keeps its property names
        // apart from the root's own.
        const auto insert = [&](const char* name, const ReadNowOverlayPanelView& pane) {
            view.properties.insert(QLatin1String(name),
                                   QVariantMap{{QStringLiteral("source"), pane.source},
                                               {QStringLiteral("properties"), pane.properties}});
        };
        const auto addPane = [&](const char* name, const auto& make) {
            if (make)
                insert(name, make(engine, &panel));
        };
        addPane("gettingStarted", options.gettingStarted);
        // Lives only for this call, so a pane that needs the context later must copy its members,
        // not keep a reference to it.
        const ReadNowOverlayToolbarContext context{engine, session, player, panel.window(), &panel};
        // The pairs hold pointers so that the callbacks are not copied; hence the double
        // dereference when one is tested and called.
        for (const auto& [name, make] :
             {std::pair{"playlistPane", &options.playlistPane},
              std::pair{"statisticsPane", &options.statisticsPane},
              std::pair{"experimentsPane", &options.experimentsPane},
              std::pair{"voiceToolbar", &options.voiceToolbar}, std::pair{"reader", &options.reader}})
            if (*make)
                insert(name, (*make)(context));
        return view;
    };
}

} // namespace vz
