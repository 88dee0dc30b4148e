/*
 * Builds a window model tied to a reading session: the model's close and reveal callbacks go to
 * the session, and a new reveal request from the session goes to the model.
 */
#include "Vevozozu/playlist-app/views/PlaylistSidePane.h"

#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"

namespace vz {

PlaylistWindowModel* makePlaylistSidePaneModel(PlaylistOperations& operations, HugeReadingSession& session,
                                               QObject* parent)
{
    auto* model = new PlaylistWindowModel(operations, false, parent);
    // Held weakly, so that a callback run after the session has gone does nothing.
    QPointer<HugeReadingSession> weak(&session);
    model->setSidePane({[weak] {
                            if (weak)
                                weak->closeSidePane();
                        },
                        [weak] { return weak && weak->consumePendingPlaylistReveal(); }});
    // changed() does not say what changed, so the version is compared; starting from the present
    // one ignores earlier requests.
    QObject::connect(&session, &HugeReadingSession::changed, model,
                     [model, weak, seen = session.playlistRevealRequestVersion()]() mutable {
                         const qint64 version = weak->playlistRevealRequestVersion();
                         if (version == seen)
                             return;
                         seen = version;
                         model->revealRequested();
                     });
    return model;
}

} // namespace vz
