#pragma once
// The Playlist window: a Qt Quick window made on first use and kept for the life of the process
// (closing only hides it), showing the standalone form of the Playlist view over its window model.

#include "Vevozozu/playlist-app/views/PlaylistWindowModel.h"

#include <QQuickView>
#include <memory>

class QQmlEngine;

namespace vz {

class PlaylistWindowController {
public:
    // The engine must have the player views installed (their symbols).
    PlaylistWindowController(QQmlEngine& engine, PlaylistOperations& operations);
    ~PlaylistWindowController();

    QQuickView* window() const { return m_window.get(); }
    PlaylistWindowModel& model() const { return *m_model; }
    // Shown, raised and given focus; false when the view did not load.
    bool present();

    static QString windowTitle() { return QStringLiteral("Playlist"); }

private:
    std::unique_ptr<PlaylistWindowModel> m_model;
    std::unique_ptr<QQuickView> m_window;
};

// The Playlist of the running application: its operations over the state and its neighbours, and the
// window, made when first opened in `engine` (the application's, with the player views installed). Without
// an engine (headless tests) the window does not open.
class PlaylistApp {
public:
    PlaylistApp(PlaylistOperations::Dependencies operations, QQmlEngine* engine);
    ~PlaylistApp();

    PlaylistOperations& operations() const { return *m_operations; }
    PlaylistWindowController* windowController() const { return m_window.get(); }
    void openWindow();

private:
    AppState& m_state;
    // Held here alone: the operations refer to the state, so nothing may keep them after it.
    std::unique_ptr<PlaylistOperations> m_operations;
    QQmlEngine* m_engine = nullptr;
    std::unique_ptr<PlaylistWindowController> m_window;
};

// Registers the view module in this engine (once per process).
void installPlaylistViews(QQmlEngine& engine);

} // namespace vz
