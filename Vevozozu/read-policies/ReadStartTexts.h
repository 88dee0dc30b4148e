#pragma once
// The small texts and estimates of a read that exist before any audio does: its chunks with estimated
// durations, its reading time, its queue title and duration label, the label and source note of where it
// came from, and the short reason of a failed read. None keeps state.

#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "Vevozozu/chunking/ReadNowPlaybackPolicy.h"
#include "Vevozozu/chunking/ReadSourceCoding.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "Vevozozu/text-inspection/TextUtilities.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

// The chunker's policy as every queue item is cut with (the chunker's defaults, spelled out so that a
// change of those defaults does not silently re-cut saved reads).
ReadNowPlaybackPolicy defaultReadNowPlaybackPolicy();

// Words are maximal runs of non-whitespace characters.
qint64 speechWordCount(const QString& text);

// The chunks of a text, each estimated at its share of words of the whole estimate (at least 0.25 s).
QList<QueueItemPlaybackChunk> makePlaybackChunks(const QString& text, const QString& backendID,
                                                 double estimatedDurationSeconds);
// Whole seconds at 170 words a minute, at least 20.
qint64 estimatedSpeechDurationSeconds(const QString& text);
// The override when it holds more than whitespace, else the text; white space collapsed, at most 240
// characters.
QString queueItemTitle(const QString& text, const std::optional<QString>& titleOverride);
// The same title of a Playlist text, read back only when the title is made of more than its preview.
Result<QString, PlaylistStoreError> queueItemTitle(const PlaylistText& text,
                                                   const std::optional<QString>& titleOverride);
// "45 sec", "1:05", "12:40".
QString compactDurationLabel(qint64 seconds);

// The note a queue item carries about its source ("Added from clipboard reading.").
QString queueItemSourceNote(ContentSource source);

// One of four fixed sentences for a failure message.
QString playbackFailureSummary(const QString& message);

} // namespace vz
