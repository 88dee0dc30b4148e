/*
 * Holds small value types that can be compared, several of them also hashable as container keys. A
 * PlaybackTextHighlightKind comes from one of its three factories, and its range counts in
 * equality and hashing just for a word. PlaybackTextHighlight then ties such a kind to an item and
 * a chunk index.
 */
#pragma once
// Where in the playing item's text playback stands, for everything that draws the text.

#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "word-timing/UTF16TextRange.h"

#include <variant>

namespace vz {

class PlaybackTextHighlightKind {
public:
    enum class Case { chunk, word, silence };

    static PlaybackTextHighlightKind chunk() { return {Case::chunk, {}}; }
    static PlaybackTextHighlightKind word(UTF16TextRange range) { return {Case::word, range}; }
    static PlaybackTextHighlightKind silence() { return {Case::silence, {}}; }

    Case kind() const { return m_case; }
    // The spoken word's range; only meaningful for Case::word.
    UTF16TextRange range() const { return m_range; }

    bool operator==(const PlaybackTextHighlightKind& o) const
    {
        return m_case == o.m_case && (m_case != Case::word || m_range == o.m_range);
    }

private:
    // Private, so a caller cannot pair a range with chunk or silence.
    PlaybackTextHighlightKind(Case c, UTF16TextRange r) : m_case(c), m_range(r) {}
    Case m_case;
    UTF16TextRange m_range;
};

inline size_t qHash(const PlaybackTextHighlightKind& k, size_t seed = 0)
{
    seed = qHashMulti(seed, int(k.kind()));
    // Must test the same condition as operator==: equal values have to hash alike, so a range that
    // equality ignores may not enter the hash.
    if (k.kind() == PlaybackTextHighlightKind::Case::word)
        seed = qHashMulti(seed, k.range().location, k.range().length);
    return seed;
}

struct PlaybackTextHighlight {
    QUuid itemID;
    qint64 chunkIndex = 0;
    PlaybackTextHighlightKind kind = PlaybackTextHighlightKind::chunk();
    bool operator==(const PlaybackTextHighlight&) const = default;
};

inline size_t qHash(const PlaybackTextHighlight& h, size_t seed = 0)
{
    // The item and index are hashed into the seed for the kind, so all three compared fields take
    // part.
    return qHash(h.kind, qHashMulti(seed, h.itemID, h.chunkIndex));
}

struct PausedPlaybackTextAnchor {
    ReadNowPlaybackLocation location;
    UTF16TextRange sourceRange;
    bool operator==(const PausedPlaybackTextAnchor&) const = default;
};

struct TextInspectionChunkID {
    QUuid itemID;
    qint64 chunkIndex = 0;
    bool operator==(const TextInspectionChunkID&) const = default;
};

inline size_t qHash(const TextInspectionChunkID& id, size_t seed = 0)
{
    return qHashMulti(seed, id.itemID, id.chunkIndex);
}

struct TextInspectionPlaybackHighlight {
    std::optional<TextInspectionChunkID> activeChunkID;
    std::optional<UTF16TextRange> activeWordRange;
    bool usesWordTiming = false;
    bool operator==(const TextInspectionPlaybackHighlight&) const = default;

    static const TextInspectionPlaybackHighlight& inactive()
    {
        // Built on the first call and shared by later ones; both optionals are empty.
        static const TextInspectionPlaybackHighlight value;
        return value;
    }
};

} // namespace vz
