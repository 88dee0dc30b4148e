#pragma once
// Rewrites captured text for listening by the rules of the program it came from (today the built-in chat
// profile's five behaviours, in catalogue order), then normalises it when that is switched on, and says
// what it did.

#include "Vevozozu/app-state/records/ReaderHelperRecords.h"

#include <memory>

namespace vz {

class SpeechTextNormalizer;

class ReaderHelperEngine {
public:
    explicit ReaderHelperEngine(std::shared_ptr<SpeechTextNormalizer> normalizer);

    ReaderHelperProcessingResult
    process(const QString& text, const std::optional<ReaderHelperSourceApplication>& sourceApplication,
            const QList<ReaderHelperBehaviorAssignment>& assignments, bool discordVesktopEnabled,
            bool speechTextNormalizationEnabled, const std::optional<QString>& languageCode) const;

    // The rules, one text in and one out; the line rules work on one line.
    static QString rewriteSpeakerHeader(const QString& line);
    static QString stripEmojisAndImages(const QString& line);
    static QString rewriteMentions(const QString& text);
    static QString repairMissingPunctuation(const QString& line);
    static QString replaceURLs(const QString& text, const QString& replacement);

private:
    std::shared_ptr<SpeechTextNormalizer> m_normalizer;
};

} // namespace vz
