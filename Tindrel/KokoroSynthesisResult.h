#pragma once
// The records a Kokoro synthesis returns: the samples, and per model inference the token ids, their
// predicted durations and where that inference's audio landed in the output.

#include <QString>
#include <QtGlobal>
#include <vector>

namespace vz::tindrel {

struct SynthesisTimingChunk {
    std::vector<qint64> tokenIDs; // as passed to the model, both boundary ids included
    std::vector<qint64> tokenDurations;
    qint64 outputStartSample = 0;
    qint64 outputEndSample = 0;
    qint64 leadingTrimSamples = 0;
    qint64 trailingTrimSamples = 0;

    bool operator==(const SynthesisTimingChunk&) const = default;
};

struct SynthesisResult {
    std::vector<float> samples; // 24000 Hz, one channel
    QString phonemes;
    std::vector<qint64> tokenDurations;
    std::vector<SynthesisTimingChunk> timingChunks;
    qint64 tokenCount = 0;
    double synthesisTime = 0; // seconds

    double duration() const { return double(samples.size()) / 24000.0; }
    double realTimeFactor() const { return synthesisTime > 0 ? duration() / synthesisTime : 0; }

    bool operator==(const SynthesisResult&) const = default;
};

struct SynthesisPhonemeSourceToken {
    QString text;
    qint64 sourceUTF16Location = 0; // in the projection's preprocessedText
    qint64 sourceUTF16Length = 0;
    QString phonemes;
    QString trailingWhitespace;

    bool operator==(const SynthesisPhonemeSourceToken&) const = default;
};

struct SynthesisPhonemeProjection {
    QString preprocessedText;
    QString phonemes;
    std::vector<SynthesisPhonemeSourceToken> tokens;

    bool operator==(const SynthesisPhonemeProjection&) const = default;
};

struct SourceAssociatedSynthesisResult {
    SynthesisPhonemeProjection projection;
    SynthesisResult synthesis;

    bool operator==(const SourceAssociatedSynthesisResult&) const = default;
};

} // namespace vz::tindrel
