#pragma once
// The spoken word as every text view draws it. applyWordHighlight turns a playback location into the
// state's word highlight from the chunk's retained word timing; it only ever sets a word, and leaves the
// highlight as it was when no word can be told. The two reads below give a view, for its own chunk
// spans, the active chunk with the word placed in its displayed text, and the word timings it can
// hit-test with. The reads change nothing and build no layout: views call them on every refresh.

#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/playlist/QueueItem.h"

#include <QList>
#include <functional>

namespace vz {

class AppState;

void applyWordHighlight(AppState& state, const ReadNowPlaybackLocation& location);

// The chunk of an item that is playing now (the queue timeline knows it from the player's progress).
using CurrentPlaybackChunkIndex = std::function<qint64(const QueueItem&)>;

TextInspectionPlaybackHighlight
textInspectionPlaybackHighlight(const AppState& state, const QList<TextInspectionChunkSpan>& spans,
                                const CurrentPlaybackChunkIndex& currentChunk);
// The base's timings for these spans, then the idle reading's, then those the queue's chunks retain (a
// joined History replay's under the entry chunk they stand for): later sources win.
TextInspectionWordTimings liveTextInspectionWordTimings(const AppState& state,
                                                        const QList<TextInspectionChunkSpan>& spans,
                                                        const TextInspectionWordTimings& base);
// The same for a request's spans over its own timings, with the request's remembered chunk IDs.
TextInspectionWordTimings liveTextInspectionWordTimings(const AppState& state,
                                                        const TextInspectionPanelRequest& request);

} // namespace vz
