/*
 * Connects the reader to the application. The function returned here runs for a toolbar context,
 * fills a Dependencies with closures over player, timeline and operations, builds a view model on
 * it, and returns the QML address with the model as its "reader" property. The closures fetch the
 * request and playing chunk when asked, so the text reads present values and not those from
 * creation time.
 */
#include "Vevozozu/reading-workspace/HugeReadingReaderPane.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/reading-workspace/HugeReadingTextViewModel.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"
#include "platform/core/QmlModules.h"

// Declared outside vz because the registration function has global scope; inside the namespace the
// name would refer to a different function.
extern void qml_register_types_Vevozozu_ReadingWorkspace();

namespace vz {

namespace {

// Adapts a Task<bool> for a caller that has no use for the result. The task is taken by value, so
// the coroutine owns it across suspension.
Task<void> discardingResult(Task<bool> edit)
{
    co_await std::move(edit);
}

} // namespace

void installReadingWorkspaceViews()
{
    registerQmlModuleOnce(&qml_register_types_Vevozozu_ReadingWorkspace);
}

std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)>
hugeReadingReaderPane(AppState& state, TextInspectionOperations& operations, QueueTimeline& timeline,
                      PlaylistOperations* playlist)
{
    // operations, timeline and playlist are captured as they are and must outlive the returned
    // function and the readers it makes. state is held by QPointer, and once it is gone the result
    // is an empty view.
    return [state = QPointer<AppState>(&state), &operations, &timeline,
            playlist](const ReadNowOverlayToolbarContext& context) {
        ReadNowOverlayPanelView view;
        if (!state)
            return view;
        // The module's types have to be registered before the QML behind view.source is loaded.
        installReadingWorkspaceViews();
        ReadNowPlayerViewModel& player = context.player;
        HugeReadingLiveTextContent::Dependencies d;
        d.state = state;
        d.session = &context.session;
        // Looks the request up at each call; after the player is destroyed it yields null, which
        // the text shows as empty.
        d.request = [player = QPointer<ReadNowPlayerViewModel>(&player)] {
            return player ? player->state().readNowOverlayReadingRequest : nullptr;
        };
        d.currentChunk = [&timeline](const QueueItem& item) {
            return timeline.positions().currentPlaybackChunkIndex(item);
        };
        d.navigate = [&operations](const TextInspectionChunkSpan& span, std::optional<qint64> sourceIndex,
                                   TextInspectionPanelSource source, const QUuid& ownerID) {
            return operations.navigateTextInspectionClick(span, sourceIndex, source, ownerID);
        };
        // Without a playlist the function stays empty, which the view model tests before calling
        // it.
        if (playlist)
            d.playlistEdit = [playlist, state](bool undo) {
                const Playlist& edits = state->playlist();
                // Redo is refused while an edit is being applied or when the redo stack is empty;
                // for undo the playlist operations answer themselves.
                const bool can =
                    undo ? playlist->canUndoPlaylistEdit()
                         : !edits.isApplyingPlaylistEdit() && !edits.playlistEditRedoStack().isEmpty();
                if (!can)
                    return false;
                playlist->start(
                    discardingResult(undo ? playlist->undoPlaylistEdit() : playlist->redoPlaylistEdit()));
                // True means the edit was started, not that it has finished or succeeded.
                return true;
            };
        auto* reader = new HugeReadingTextViewModel(std::move(d), context.parent);
        // The shown request lives in the player's state, which the text does not watch itself, so
        // without this connection a new read would not appear until some other signal came.
        QObject::connect(&player, &ReadNowPlayerViewModel::stateChanged, reader->text(),
                         &HugeReadingLiveTextContent::refresh);
        view.source =
            QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/ReadingWorkspace/qml/HugeReadingReaderView.qml"));
        view.properties = {{QStringLiteral("reader"), QVariant::fromValue<QObject*>(reader)}};
        return view;
    };
}

} // namespace vz
