#pragma once
// The character-count targets of the chunker. Counts are extended grapheme clusters.

#include "Vevozozu/chunking/ReadNowChunk.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

struct ReadNowPlaybackPolicy {
    qint64 kickoffTargetCharacterCount = 42;
    qint64 kickoffHardLimitCharacterCount = 52;
    qint64 kokoroKickoffTargetCharacterCount = 34;
    qint64 kokoroKickoffHardLimitCharacterCount = 44;
    // Carried for stored settings; no engine selects this pair.
    qint64 kokoroLongReadKickoffTargetCharacterCount = 26;
    qint64 kokoroLongReadKickoffHardLimitCharacterCount = 34;
    qint64 tindrelLongReadKickoffTargetCharacterCount = 16;
    qint64 tindrelLongReadKickoffHardLimitCharacterCount = 24;
    qint64 tindrelRecoveryTargetCharacterCount = 220;
    qint64 tindrelSustainedTargetCharacterCount = 520;
    qint64 kokoroLongReadCharacterThreshold = 260;
    qint64 recoveryTargetCharacterCount = 115;
    qint64 recoveryMinimumCharacterCount = 72;
    qint64 sustainedTargetCharacterCount = 240;
    qint64 minimumTailMergeCharacterCount = 28;
    // Tindrel: after the kickoff each chunk holds at most this share (in percent) of the characters
    // before it, and at least the minimum, until the sustained target is reached. Synthesis of a chunk
    // must end before the audio ahead of it has played: a share of 2/3 keeps that true up to a
    // real-time factor of about 0.6 (1 / (1 + share)), the slow end of the processors the engine runs
    // on, so the start gate can open on the first chunk there too.
    qint64 tindrelGrowthPercent = 67;
    qint64 tindrelGrowthMinimumCharacterCount = 16;

    bool operator==(const ReadNowPlaybackPolicy&) const = default;

    // The chunk list of a text; empty when nothing is left to speak. Deterministic.
    QList<ReadNowChunk> chunks(const QString& text, const std::optional<QString>& backendID) const;

    qint64 kickoffTarget(const std::optional<QString>& backendID, qint64 textLength) const;
    qint64 kickoffHardLimit(const std::optional<QString>& backendID, qint64 textLength) const;
};

inline bool isTindrelBackend(const std::optional<QString>& backendID)
{
    return backendID && *backendID == EngineIdentifier::tindrel;
}

} // namespace vz
