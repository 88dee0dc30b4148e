#pragma once
// What a text view shows of one or more reads: the chunks and reads placed in the displayed text, the
// panel's static content, and the request that the state holds for the large reading view. A request is
// made once and never changed; a different content is a new request, shared by whoever shows it.
//
// Ranges are UTF-16 ranges of the displayed text, except a chunk's own text ranges (word cues, offsets
// of a playback location), which a chunk span converts.

#include "Vevozozu/app-state/records/RawValues.h"
#include "Vevozozu/app-state/records/SettingsRecords.h"
#include "Vevozozu/chunking/PlaybackTextHighlight.h"
#include "word-timing/SynthesisTextProjection.h"
#include "word-timing/UTF16TextRange.h"
#include "word-timing/WordTimingTimeline.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AppState;

enum class TextInspectionPanelSource { readNow, history, queue };
template <> struct RawValues<TextInspectionPanelSource> {
    static constexpr RawValueList<TextInspectionPanelSource, 3> names{
        {VZ_RAW_CASE(TextInspectionPanelSource, readNow), VZ_RAW_CASE(TextInspectionPanelSource, history),
         VZ_RAW_CASE(TextInspectionPanelSource, queue)}};
};

// In the order the mode picker lists them.
enum class TextInspectionMode { current, original, sideBySide };
template <> struct RawValues<TextInspectionMode> {
    static constexpr RawValueList<TextInspectionMode, 3> names{{VZ_RAW_CASE(TextInspectionMode, current),
                                                                VZ_RAW_CASE(TextInspectionMode, original),
                                                                VZ_RAW_CASE(TextInspectionMode, sideBySide)}};
};

// The projection between a chunk's shown text (its source) and its playback text (its output), made when
// first asked for: a long queue lays out thousands of chunks, and positions are asked only of the few
// being read or pointed at. Copies share what was made. Main thread.
class TextInspectionChunkProjection {
public:
    TextInspectionChunkProjection(QString sourceText, QString outputText);

    const QString& sourceText() const { return m_texts->source; }
    const QString& outputText() const { return m_texts->output; }
    // None when the two texts differ in more than whitespace (and the encoding of equal characters).
    const SynthesisTextProjection* projection() const;

    bool operator==(const TextInspectionChunkProjection& other) const
    {
        return sourceText() == other.sourceText() && outputText() == other.outputText();
    }

private:
    struct Texts {
        QString source;
        QString output;
        std::optional<std::optional<SynthesisTextProjection>> made;
    };
    std::shared_ptr<Texts> m_texts;
};

using TextInspectionChunkIDMap = QHash<qint64, TextInspectionChunkID>;

// One playback chunk placed in the displayed text, with a projection when its displayed text differs
// from its playback text.
struct TextInspectionChunkSpan {
    QUuid itemID;
    qint64 chunkIndex = 0;
    QString text; // the playback text, in whose UTF-16 positions the chunk's word cues are
    UTF16TextRange range;
    std::optional<TextInspectionChunkProjection> playbackTextProjection;

    TextInspectionChunkID id() const { return {itemID, chunkIndex}; }
    // Both answer nothing for a span whose text and range disagree.
    std::optional<qint64> chunkTextLocation(qint64 displayedLocation) const;
    std::optional<UTF16TextRange> displayedRange(const UTF16TextRange& chunkTextRange) const;

    bool operator==(const TextInspectionChunkSpan&) const = default;
};

// One read placed in the displayed text.
struct TextInspectionItemSpan {
    QUuid itemID;
    QString text;
    UTF16TextRange range;
    std::optional<qint64> playlistPosition; // 1-based; none without a Playlist entry

    const QUuid& id() const { return itemID; }
    bool operator==(const TextInspectionItemSpan&) const = default;
};

using TextInspectionWordTimings = QHash<TextInspectionChunkID, WordTimingTimeline>;

struct TextInspectionPanelSnapshot {
    TextInspectionPanelSource source = TextInspectionPanelSource::readNow;
    QUuid ownerID; // the group of queue items, or the History session or entry group
    QString title;
    QString sourceSystemImage;
    QString metadataText;
    QString currentLabel;
    QString currentText;
    std::optional<QString> originalText;

    // "history-" and the owner in upper case, as the panel is identified across rebuilds.
    QString id() const;
    bool operator==(const TextInspectionPanelSnapshot&) const = default;
};

struct TextInspectionPanelRequest {
    TextInspectionPanelSnapshot snapshot;
    QUuid presentationID;         // kept by rebuilds of the same presentation, so the view keeps its state
    std::function<void()> onPlay; // empty when the panel offers no Play
    TextInspectionMode initialMode = TextInspectionMode::current;
    QList<TextInspectionChunkSpan> chunkSpans; // in item and chunk order
    TextInspectionWordTimings wordTimings;
    QList<TextInspectionItemSpan> currentItemSpans;
    QList<TextInspectionItemSpan> originalItemSpans;
    QPointer<AppState> appState;

    // The chunk IDs of chunkSpans, gathered on first use: the views ask on every refresh. Main thread.
    const QSet<TextInspectionChunkID>& chunkSpanIDs() const;

private:
    mutable std::optional<QSet<TextInspectionChunkID>> m_chunkSpanIDs;
};

// Shared and never changed once made: a changed content is a new request.
using TextInspectionPanelRequestHandle = std::shared_ptr<const TextInspectionPanelRequest>;

// The live queue's request and what it was built for.
struct LiveTextInspectionProjectionCacheKey {
    std::optional<QUuid> presentationID;
    quint64 revision = 0;
    // The item a queue too long to project whole was projected around; none when it was whole.
    std::optional<QUuid> projectedAroundItemID;
    bool operator==(const LiveTextInspectionProjectionCacheKey&) const = default;
};

struct LiveTextInspectionProjectionCache {
    LiveTextInspectionProjectionCacheKey key;
    TextInspectionPanelRequestHandle request;
};

} // namespace vz
