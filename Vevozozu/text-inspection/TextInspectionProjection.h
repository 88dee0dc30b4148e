#pragma once
// The live queue as one text inspection request: the queue's text with every chunk and read placed in
// it. The request is cached with the playback timeline it was built for and the projection
// revision (which grows whenever something the request shows changes without a new timeline), so a
// view asking again gets the very same object until one of the two moves. Also the snapshot and read
// spans of a group of queue items, which the idle reading of the Playlist builds as well. Main thread.

#include "Vevozozu/app-state/records/QueueTransport.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"

namespace vz {

class AppState;

// The live reading joins its reads into one text that the view lays out whole, so a queue of long
// articles would cost their whole texts several times over. Up to this many characters (current and
// original texts) the reads are projected whole, from the current one outwards, later reads first; the
// current read always is. The others show their stored first characters and an ellipsis, one chunk each,
// so a click still starts them; they are read back when they come within reach.
inline constexpr qsizetype liveTextInspectionCharacterBudget = 4'000'000;

// None when the queue is empty (and then the cache is dropped).
TextInspectionPanelRequestHandle liveTextInspectionRequest(AppState& state);

// A group's request with its content: the snapshot, the chunks with their timings and the reads placed in
// its text. Presentation, mode and Play are the caller's.
std::shared_ptr<TextInspectionPanelRequest>
makeTextInspectionRequest(AppState& state, const QueueItemGroup& group, TextInspectionPanelSource source);

TextInspectionPanelSnapshot makeTextInspectionSnapshot(const QueueItemGroup& group,
                                                       TextInspectionPanelSource source);
// The symbol shown with the title, by where the first read came from.
QString textInspectionSourceSystemImage(const QueueItemGroup& group);
// The reads placed in the group's current text, with their 1-based Playlist positions.
QList<TextInspectionItemSpan> currentItemSpans(const AppState& state, const QueueItemGroup& group);
// The reads placed in the group's original text; empty unless every read has one.
QList<TextInspectionItemSpan> originalItemSpans(const AppState& state, const QueueItemGroup& group);

} // namespace vz
