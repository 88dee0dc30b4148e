/*
 * Finds where sentences begin in a text split into chunks, and converts between text offsets and
 * audio seconds within one chunk. The chunk texts are joined with single spaces, split as one
 * string and mapped back, so a sentence that runs over a chunk boundary gets a stop at its start
 * only. Both conversions go by word timing where it fits the text and otherwise assume an even
 * speaking pace.
 */
#include "Vevozozu/chunking/ReadNowSentenceStops.h"

#include "platform/unicode/Unicode.h"

#include <algorithm>
#include <cmath>

namespace vz {

const WordTimingTimeline* SentenceStopChunk::usableWordTiming() const
{
    const auto& t = retainedWordTiming;
    if (!t || !t->supportsPreciseNavigation() || t->sourceUTF16Length() != text.size() ||
        !(t->sampleRate() > 0))
        return nullptr;
    return &*t;
}

double SentenceStopChunk::secondsOffset(qint64 a) const
{
    const qint64 L = text.size();
    if (a < 1 || L < 1)
        return 0;
    double D = durationSeconds();
    if (!(D >= 0) || !std::isfinite(D))
        D = 0;
    if (const auto* timing = usableWordTiming()) {
        if (const auto cue = timing->playableCue(std::min(L - 1, a)))
            return std::min(std::max(double(cue->startFrame) / timing->sampleRate(), 0.0), D);
    }
    // Even pace: offset 30 of 120 in an 8 s chunk gives 2 s, and an offset past the end gives D.
    return D * std::min(double(a) / double(L), 1.0);
}

QList<ReadNowSentenceStops::Location> ReadNowSentenceStops::makeStops(const QStringList& chunkTexts)
{
    QList<Location> stops;
    if (chunkTexts.isEmpty())
        return stops;
    const QString joined = chunkTexts.join(u' ');
    QList<qint64> starts;
    qint64 start = 0;
    for (const auto& t : chunkTexts) {
        starts.push_back(start);
        start += t.size() + 1;
    }
    stops.push_back({0, 0});
    for (const auto& range : unicode::sentenceRanges(joined)) {
        qint64 p = range.location;
        while (p < range.end() && unicode::isWhitespace(joined.at(p).unicode()))
            ++p;
        if (p >= range.end())
            continue;
        const auto l = location(p, starts, chunkTexts);
        // Keeps the list strictly increasing: a first sentence at position 0 meets the {0, 0}
        // already there and is dropped.
        if (l && stops.back() < *l)
            stops.push_back(*l);
    }
    return stops;
}

ReadNowSentenceStops ReadNowSentenceStops::make(const QStringList& chunkTexts)
{
    return {chunkTexts, makeStops(chunkTexts)};
}

std::optional<ReadNowSentenceStops::Location>
ReadNowSentenceStops::location(qint64 p, const QList<qint64>& chunkStarts, const QStringList& chunkTexts)
{
    // For the texts "Hi." and "Go on." the starts are 0 and 4. Position 5 gives chunk 1, offset 1;
    // position 3, the joining space, lies in neither text and moves on to chunk 1, offset 0.
    auto it = std::upper_bound(chunkStarts.begin(), chunkStarts.end(), p);
    if (it == chunkStarts.begin())
        return std::nullopt;
    const qint64 i = (it - chunkStarts.begin()) - 1;
    if (i >= chunkTexts.size())
        return std::nullopt;
    if (p - chunkStarts[i] < chunkTexts[i].size())
        return Location{i, p - chunkStarts[i]};
    if (i + 1 < chunkTexts.size())
        return Location{i + 1, 0};
    return std::nullopt;
}

const ReadNowSentenceStops& ReadNowSentenceStopsCache::stops(const QUuid& itemID,
                                                             const QList<SentenceStopChunk>& chunks)
{
    QStringList texts;
    texts.reserve(chunks.size());
    for (const auto& c : chunks)
        texts.push_back(c.text);
    // Stops depend on the texts alone, so new durations or timing need no recomputing. The
    // returned reference is good only until a call with another item or other texts.
    if (m_itemID == itemID && m_cached && m_cached->chunkTexts == texts)
        return *m_cached;
    m_itemID = itemID;
    m_cached = ReadNowSentenceStops::make(texts);
    return *m_cached;
}

double playbackDurationSeconds(qint64 n, const QList<SentenceStopChunk>& chunks)
{
    n = std::clamp<qint64>(n, 0, chunks.size());
    double sum = 0;
    for (qint64 i = 0; i < n; ++i)
        sum += chunks[i].durationSeconds();
    return sum;
}

ReadNowSentenceStops::Location utf16Offset(qint64 k, const QList<SentenceStopChunk>& chunks,
                                           const ReadNowSentenceStops& stops, double x)
{
    if (chunks.isEmpty())
        return {0, 0};
    k = std::clamp<qint64>(k, 0, chunks.size() - 1);
    const SentenceStopChunk& chunk = chunks[k];
    const qint64 L = chunk.text.size();
    double D = chunk.durationSeconds();
    if (!std::isfinite(x))
        x = 0;
    if (D >= 0 && std::isfinite(D)) {
        x = std::clamp(x, 0.0, D);
    } else {
        D = 0;
        x = 0;
    }
    const WordTimingTimeline* timing = chunk.usableWordTiming();
    qint64 o = 0;
    if (timing) {
        const auto f = qint64(std::round(x * timing->sampleRate()));
        for (const auto& cue : timing->cues())
            if (cue.startFrame <= f)
                o = cue.sourceRange.location;
    } else if (D > 0 && L > 0) {
        // The small addend keeps a quotient that should be whole, such as 30, from being floored
        // to 29 by rounding.
        o = qint64(std::floor(x / D * double(L) + 0.000001));
    }
    o = std::clamp<qint64>(o, 0, L);

    for (const auto& stop : stops.stops) {
        if (stop.chunkIndex != k || stop.sourceUTF16Offset <= o)
            continue;
        const qint64 v = stop.sourceUTF16Offset;
        std::optional<WordTimingCue> cue;
        if (timing && L > 0)
            cue = timing->playableCue(std::min(L - 1, v));
        if (cue && cue->startFrame <= 0) {
            o = v;
            continue;
        }
        const double w = cue ? std::min(D, double(cue->startFrame) / timing->sampleRate())
                             : D * std::min(L > 0 ? double(v) / double(L) : 1.0, 1.0);
        // At an even pace with D = 8 and L = 120, a stop at 60 starts at 4.0 s. For x = 3.985 the
        // offset is first 59, then 4.005 reaches the stop and makes it 60; x = 3.97 stays at 59.
        if (x + 0.02 >= w)
            o = v;
    }
    return {k, o};
}

} // namespace vz
