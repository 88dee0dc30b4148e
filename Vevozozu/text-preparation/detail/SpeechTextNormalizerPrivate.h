#pragma once
// The normaliser's inside: the pipeline and the passes around the rules. It holds the words and the
// rules by kind (money, numbers, web forms with dates and times), each rule runnable on a text of its own
// so tests can take them one at a time. SpeechTextNormalizer owns one and runs the whole pipeline here.
//
// Every rewriting pass is an ICU regular expression compiled once per process (patterns that embed the
// currency symbols of a language are compiled once per language). Matches are collected on the pass's
// input and replaced from the last to the first; handlers always see the pass's input.
//
// One instance serves one normalisation at a time: each call sets the instance's current words.

#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "Vevozozu/text-preparation/detail/NormalizerMoneyRules.h"
#include "Vevozozu/text-preparation/detail/NormalizerNumberRules.h"
#include "Vevozozu/text-preparation/detail/NormalizerWebRules.h"
#include "Vevozozu/text-preparation/detail/NormalizerWords.h"
#include "platform/unicode/Unicode.h"
#include "voice-language/SpeechTextLocalization.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vz {

class SpeechTextNormalizerPrivate {
public:
    using ScalarDisposition = SpeechTextNormalizer::ScalarDisposition;
    using LanguageMode = SpeechTextNormalizer::LanguageMode;

    struct ProtectedToken {
        QString placeholder;
        QString protectedText;
        bool operator==(const ProtectedToken&) const = default;
    };

    SpeechTextNormalizerPrivate() = default;
    SpeechTextNormalizerPrivate(const SpeechTextNormalizerPrivate&) = delete;
    SpeechTextNormalizerPrivate& operator=(const SpeechTextNormalizerPrivate&) = delete;

    // A null or empty code is English; a code written with "_" ("en_US") is not.
    QString normalize(const QString& text, QStringView languageCode = {});
    static LanguageMode languageMode(QStringView languageCode);

    // Character clean-up alone, run by the capture pipeline before and apart from normalize().
    static QString normalizeScalars(const QString& text);
    static ScalarDisposition scalarDisposition(char32_t scalar);

    // Passes around the rules.
    static QString removingSquareBrackets(const QString& text);
    static QString protectingLiteralTokens(const QString& text, std::vector<ProtectedToken>* tokens);
    static QString restoringProtectedTokens(QString text, const std::vector<ProtectedToken>& tokens);
    static QString replacingTypographicQuotes(QString text);
    QString spellLocaleNumbers(const QString& text, QStringView languageCode) const;
    static QString terminatingListItems(const QString& text);
    static bool endsWithTerminalPunctuation(QStringView line);
    static QString collapsingSpacingAroundPunctuation(const QString& text);

    // Each part holds the ones above it by reference.
    NormalizerWords words;
    NormalizerMoneyRules money{words};
    NormalizerNumberRules numbers{words, money};
    NormalizerWebRules web{words, numbers, money};

private:
    void spellLocaleNumbers(detail::PassText& text, QStringView languageCode) const;
    static void collapsingSpacingAroundPunctuation(detail::PassText& text);
    // The same as the public passes, written into `out` (its buffer reused when it is large enough); the
    // last two say whether they changed the text at all, and leave `out` alone when not.
    static void normalizeScalars(const QString& text, QString& out);
    static bool protectingLiteralTokens(const QString& text, std::vector<ProtectedToken>* tokens,
                                        QString& out);
    static bool terminatingListItems(const QString& text, QString& out);
};

} // namespace vz
