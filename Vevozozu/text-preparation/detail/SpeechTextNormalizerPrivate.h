#pragma once
// The normaliser's inside: its passes, rules and spoken forms, each run on a text of its own so tests
// can take them one at a time. SpeechTextNormalizer owns one and runs the whole pipeline through it.
//
// Every rewriting pass is an ICU regular expression compiled once per process (patterns that embed the
// currency symbols of a language are compiled once per language). Matches are collected on the pass's
// input and replaced from the last to the first; handlers always see the pass's input.
//
// One instance serves one normalisation at a time: each call sets the instance's current words.

#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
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

namespace detail {
class PassText;
struct CurrencyPatterns;
} // namespace detail

using TextMatch = unicode::RegexMatch;

class SpeechTextNormalizerPrivate {
public:
    using ScalarDisposition = SpeechTextNormalizer::ScalarDisposition;
    using LanguageMode = SpeechTextNormalizer::LanguageMode;

    struct ProtectedToken {
        QString placeholder;
        QString protectedText;
        bool operator==(const ProtectedToken&) const = default;
    };

    struct FractionValue {
        qint64 numerator = 0;
        qint64 denominator = 1;
    };

    SpeechTextNormalizerPrivate();

    // A null or empty code is English; a code written with "_" ("en_US") is not.
    QString normalize(const QString& text, QStringView languageCode = {});
    static LanguageMode languageMode(QStringView languageCode);

    // Character clean-up alone, run by the capture pipeline before and apart from normalize().
    static QString normalizeScalars(const QString& text);
    static ScalarDisposition scalarDisposition(char32_t scalar);

    const SpeechTextLocalization& localization() const { return m_localization; }
    void setLocalization(SpeechTextLocalization localization);
    const QString& supportedShortSlashDateCues() const { return m_supportedShortSlashDateCues; }
    const QString& supportedContextualYearCues() const { return m_supportedContextualYearCues; }
    const QString& supportedFractionDenominatorPattern() const
    {
        return m_supportedFractionDenominatorPattern;
    }
    const QString& supportedUnicodeFractionGlyphs() const { return m_supportedUnicodeFractionGlyphs; }
    const QHash<QChar, FractionValue>& unicodeFractionValues() const { return m_unicodeFractionValues; }

    // Passes around the rules.
    static QString removingSquareBrackets(const QString& text);
    static QString protectingLiteralTokens(const QString& text, std::vector<ProtectedToken>* tokens);
    static QString restoringProtectedTokens(QString text, const std::vector<ProtectedToken>& tokens);
    static QString replacingTypographicQuotes(QString text);
    QString spellLocaleNumbers(const QString& text, QStringView languageCode) const;
    static QString terminatingListItems(const QString& text);
    static bool endsWithTerminalPunctuation(QStringView line);
    static QString collapsingSpacingAroundPunctuation(const QString& text);

    // Rules on dates, times, contacts and web forms.
    QString normalizeURLs(const QString& text) const;
    QString normalizeEmailAddresses(const QString& text) const;
    QString normalizeCommandLineFlags(const QString& text) const;
    QString normalizeMentions(const QString& text) const;
    QString normalizePhoneNumbers(const QString& text) const;
    QString normalizeSlashDates(const QString& text) const;
    QString normalizeMonthNameDates(const QString& text) const;
    QString normalizeContextualYears(const QString& text) const;
    QString normalizeMeridiemClockRanges(const QString& text) const;
    QString normalizeMeridiemHourRanges(const QString& text) const;
    QString normalizeClockRanges(const QString& text) const;
    QString normalizeMeridiemHours(const QString& text) const;
    QString normalizeMeridiemClockTimes(const QString& text) const;

    // Rules on numbers, units and money.
    QString normalizeDimensions(const QString& text) const;
    QString normalizeCurrencyCodes(const QString& text) const;
    QString normalizeRanges(const QString& text) const;
    QString normalizeFractions(const QString& text) const;
    QString normalizeCurrencyAmounts(const QString& text) const;
    QString normalizePercents(const QString& text) const;
    QString normalizeDegrees(const QString& text) const;
    QString normalizeUnitQuantities(const QString& text) const;
    QString normalizeOrdinals(const QString& text) const;
    QString normalizeChapterNumbers(const QString& text) const;
    QString normalizeLeadingDotDecimals(const QString& text) const;
    QString normalizeDecimals(const QString& text) const;
    QString normalizeGroupedIntegers(const QString& text) const;

    // Text readers of the web forms.
    QString spokenURLText(const QString& address) const;
    QString spokenDomain(const QString& domain) const;
    QString spokenTechnicalToken(const QString& token) const;
    QString spokenFlagValue(const QString& value) const;

    // Spoken forms of numbers.
    QString spokenNumber(const QString& number) const;
    QString spokenPointDigits(const QString& sign, const QString& digits) const;
    QString spokenFraction(qint64 numerator, qint64 denominator) const;
    QString spokenDecimal(const TextMatch& match, const QString& text) const;
    QString spokenLeadingDotDecimal(const TextMatch& match, const QString& text) const;
    QString spokenPercent(const TextMatch& match, const QString& text) const;
    QString spokenPercentRange(const TextMatch& match, const QString& text) const;
    QString spokenDegrees(const TextMatch& match, const QString& text) const;
    QString spokenDegreeRange(const TextMatch& match, const QString& text) const;
    QString spokenMixedFraction(const TextMatch& match, const QString& text) const;
    QString spokenSlashFraction(const TextMatch& match, const QString& text) const;
    QString spokenMixedGlyphFraction(const TextMatch& match, const QString& text) const;
    QString spokenGlyphFraction(const TextMatch& match, const QString& text) const;
    QString spokenOrdinal(const TextMatch& match, const QString& text) const;
    QString spokenChapter(const TextMatch& match, const QString& text) const;
    QString spokenGroupedInteger(const TextMatch& match, const QString& text) const;

    // Spoken forms of dates, times, units and mentions.
    QString spokenSlashDate(const TextMatch& match, const QString& text) const;
    QString spokenCuedShortDate(const TextMatch& match, const QString& text) const;
    QString spokenMonthNameDate(const TextMatch& match, const QString& text) const;
    QString spokenContextualYear(const TextMatch& match, const QString& text) const;
    QString spokenClockRange(const TextMatch& match, const QString& text) const;
    QString spokenMeridiemClockRange(const TextMatch& match, const QString& text) const;
    QString spokenMeridiemHourRange(const TextMatch& match, const QString& text) const;
    QString spokenMeridiemHour(const TextMatch& match, const QString& text) const;
    QString spokenMeridiemClock(const TextMatch& match, const QString& text) const;
    QString spokenUnitQuantity(const TextMatch& match, const QString& text) const;
    QString spokenUnitRange(const TextMatch& match, const QString& text) const;
    QString spokenFeetAndInches(const TextMatch& match, const QString& text) const;
    QString spokenDimensionsWithUnit(const TextMatch& match, const QString& text) const;
    QString spokenDimensions(const TextMatch& match, const QString& text) const;
    QString spokenMention(const TextMatch& match, const QString& text) const;

    // Web-form handlers.
    QString spokenURL(const TextMatch& match, const QString& text) const;
    QString spokenEmailAddress(const TextMatch& match, const QString& text) const;
    QString spokenCommandLineFlag(const TextMatch& match, const QString& text) const;
    QString spokenParenthesizedPhoneNumber(const TextMatch& match, const QString& text) const;
    QString spokenSeparatedPhoneNumber(const TextMatch& match, const QString& text) const;

    // Money.
    static const QStringList& dotDecimalCurrencySymbols();
    // ISO code to symbol, in ascending code order.
    static const std::vector<std::pair<QString, QString>>& currencySymbolsByCode();
    bool hasCurrencyWords(const QString& symbol) const;
    QString currencySymbolPattern() const;
    QString dotDecimalCurrencySymbolPattern() const;
    QString flexibleCurrencySymbolPattern() const;
    // attributive: the amount describes the word after it ("a $5 bill"), said with the singular unit.
    QString spokenCurrencyAmount(const QString& symbol, const QString& sign, const QString& amount,
                                 const std::optional<QString>& magnitude, bool attributive = false) const;
    std::optional<QString> spokenMajorMinorAmount(const QString& amount,
                                                  const SpeechTextLocalization::CurrencyWords& words) const;
    QString spokenTrailingSymbolAmount(const TextMatch& match, const QString& text) const;
    QString spokenCurrencyRange(const TextMatch& match, const QString& text) const;
    QString spokenTrailingSymbolCurrencyRange(const TextMatch& match, const QString& text) const;
    QString groupedCurrencyAmountReplacement(const TextMatch& match, const QString& text) const;
    QString flexibleCurrencyAmountReplacement(const TextMatch& match, const QString& text) const;
    static QString removingGroupSeparators(const QString& text);

    // Match helpers shared by the rules.
    static std::pair<QString, QString> splitTrailingPunctuation(const QString& token);
    static QString collapsingSpaceRunsAndTrimming(const QString& text);
    static std::optional<QString> canonicalAmountDigits(const QString& amount);
    static std::optional<QString> canonicalMagnitudeWord(const QString& lowercased);
    static bool isFollowedBySentenceBoundary(const TextMatch& match, const QString& text);
    static std::optional<QString> countryCodeWord(const TextMatch& match, const QString& text, int group);
    static QString expandedTwoDigitYear(const QString& year);
    static QString meridiemLetters(const QString& first, const QString& second);
    QString currencySymbolForCode(const TextMatch& match, const QString& text) const;
    QString trailingCurrencySymbolForCode(const TextMatch& match, const QString& text) const;

    // Signed 64-bit decimal with an optional sign; nothing for anything else.
    static std::optional<qint64> parseInteger(QStringView text);
    // Capture group k, empty when it took no part.
    static QString group(const TextMatch& match, const QString& text, int k);

private:
    // Each rule's passes on the text being rewritten; the public rules run them on a text of their own.
    void normalizeURLs(detail::PassText& text) const;
    void normalizeEmailAddresses(detail::PassText& text) const;
    void normalizeCommandLineFlags(detail::PassText& text) const;
    void normalizeMentions(detail::PassText& text) const;
    void normalizePhoneNumbers(detail::PassText& text) const;
    void normalizeSlashDates(detail::PassText& text) const;
    void normalizeMonthNameDates(detail::PassText& text) const;
    void normalizeContextualYears(detail::PassText& text) const;
    void normalizeMeridiemClockRanges(detail::PassText& text) const;
    void normalizeMeridiemHourRanges(detail::PassText& text) const;
    void normalizeClockRanges(detail::PassText& text) const;
    void normalizeMeridiemHours(detail::PassText& text) const;
    void normalizeMeridiemClockTimes(detail::PassText& text) const;
    void normalizeDimensions(detail::PassText& text) const;
    void normalizeCurrencyCodes(detail::PassText& text) const;
    void normalizeRanges(detail::PassText& text) const;
    void normalizeFractions(detail::PassText& text) const;
    void normalizeCurrencyAmounts(detail::PassText& text) const;
    void normalizePercents(detail::PassText& text) const;
    void normalizeDegrees(detail::PassText& text) const;
    void normalizeUnitQuantities(detail::PassText& text) const;
    void normalizeOrdinals(detail::PassText& text) const;
    void normalizeChapterNumbers(detail::PassText& text) const;
    void normalizeLeadingDotDecimals(detail::PassText& text) const;
    void normalizeDecimals(detail::PassText& text) const;
    void normalizeGroupedIntegers(detail::PassText& text) const;
    void spellLocaleNumbers(detail::PassText& text, QStringView languageCode) const;
    static void collapsingSpacingAroundPunctuation(detail::PassText& text);
    // The same as the public passes, written into `out` (its buffer reused when it is large enough); the
    // last two say whether they changed the text at all, and leave `out` alone when not.
    static void normalizeScalars(const QString& text, QString& out);
    static bool protectingLiteralTokens(const QString& text, std::vector<ProtectedToken>* tokens,
                                        QString& out);
    static bool terminatingListItems(const QString& text, QString& out);

    QString unitWord(const QString& unit, const QString& number) const;
    QString integerWordsOf(const QString& text) const;
    // The localization's digit words, with ASCII digit runs read from the ten words kept for its locale.
    QString digitWordsOf(const QString& digits) const;
    // Refreshes what is kept per word set: the digit words and the currency patterns.
    void localizationChanged();
    std::shared_ptr<const detail::CurrencyPatterns> currencyPatternsOfWordSet() const;

    SpeechTextLocalization m_localization;
    QString m_supportedShortSlashDateCues;
    QString m_supportedContextualYearCues;
    QString m_supportedFractionDenominatorPattern;
    QString m_supportedUnicodeFractionGlyphs;
    QHash<QChar, FractionValue> m_unicodeFractionValues;
    QString m_digitWordsLocale;
    std::array<QString, 10> m_digitWords;
    const void* m_currencyWordSet = nullptr;
    std::shared_ptr<const detail::CurrencyPatterns> m_currencyPatterns;
};

} // namespace vz
