#pragma once
// The validated word cues of one synthesised chunk. Immutable: it comes into being only through
// create(), decoding or SynthesisTextProjection::projecting(), all of which enforce the same
// invariants, so the lookups below can binary-search. Being immutable, copies share one cue list: a
// long read's timelines are copied into queue items, plans, events and playback snapshots without the
// cost growing with the words.

#include "shared-identity/Result.h"
#include "word-timing/WordTimingCue.h"
#include "word-timing/WordTimingFrameResolution.h"
#include "word-timing/WordTimingValidationError.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace vz {

// A timeline that could not be read: malformed input (message) or a refused timeline (validation).
struct WordTimingDecodeError {
    std::optional<WordTimingValidationError> validation;
    QString message;

    static WordTimingDecodeError malformed(QString message) { return {std::nullopt, std::move(message)}; }
    static WordTimingDecodeError invalid(const WordTimingValidationError& error)
    {
        return {error, error.description()};
    }
    bool operator==(const WordTimingDecodeError&) const = default;
};

class WordTimingTimeline {
public:
    static constexpr qint64 currentSchemaVersion = 1;

    // Checks in a fixed order and reports the first violation.
    static Result<WordTimingTimeline, WordTimingValidationError>
    create(qint64 sourceUTF16Length, double sampleRate, qint64 audioFrameCount,
           std::vector<WordTimingCue> cues, bool supportsPreciseNavigation = true);

    qint64 schemaVersion() const { return m_schemaVersion; }
    qint64 sourceUTF16Length() const { return m_sourceUTF16Length; }
    double sampleRate() const { return m_sampleRate; }
    qint64 audioFrameCount() const { return m_audioFrameCount; }
    const std::vector<WordTimingCue>& cues() const { return m_cues ? *m_cues : noCues(); }
    bool supportsPreciseNavigation() const { return m_supportsPreciseNavigation; }

    // The cue playing at a frame; only the last cue starting at or before it is considered.
    std::optional<WordTimingCue> activeCue(qint64 frame) const;
    // sourceText must be the text the timeline describes; another length gives invalid.
    WordTimingFrameResolution resolution(qint64 frame, const QString& sourceText) const;
    // The cue to highlight when none is active, by distance between start frames.
    std::optional<WordTimingCue> nearestPlayableCue(qint64 frame) const;
    std::optional<WordTimingCue> cue(qint64 containingUTF16Index) const;
    // The cue to seek or resume to for a text position.
    std::optional<WordTimingCue> playableCue(qint64 forUTF16Index) const;
    std::optional<qint64> playableOnset(qint64 forUTF16Index) const;

    // The keyed form as JSON, for the records the application persists.
    nlohmann::json toJson() const;
    static Result<WordTimingTimeline, WordTimingDecodeError> fromJson(const nlohmann::json& json);

    // The same form as UTF-8 JSON text, as the speech service sends it. Larger input is refused unread:
    // a chunk's timeline is a few kilobytes.
    static constexpr qsizetype maximumEncodedJSONBytes = 16 * 1024 * 1024;
    QByteArray encodedJSON() const;
    static Result<WordTimingTimeline, WordTimingDecodeError> decodeJSON(const QByteArray& bytes);

    bool operator==(const WordTimingTimeline& other) const;

private:
    WordTimingTimeline() = default;
    static const std::vector<WordTimingCue>& noCues();

    qint64 m_schemaVersion = currentSchemaVersion;
    qint64 m_sourceUTF16Length = 0;
    double m_sampleRate = 0;
    qint64 m_audioFrameCount = 0;
    std::shared_ptr<const std::vector<WordTimingCue>> m_cues; // shared by copies; null reads as no cues
    bool m_supportsPreciseNavigation = true;
};

size_t qHash(const WordTimingTimeline& timeline, size_t seed = 0);

namespace WordTimingPlausibility {
inline constexpr double minimumCoverageFraction = 0.1;
// The last cue (in list order) must end at or after ceil(frames × minimumCoverageFraction).
bool isPlausible(const WordTimingTimeline& timeline);
} // namespace WordTimingPlausibility

} // namespace vz
