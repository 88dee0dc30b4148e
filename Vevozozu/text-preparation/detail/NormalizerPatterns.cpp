#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"

#include <QHash>
#include <mutex>

namespace vz::detail {

using namespace Qt::StringLiterals;
using unicode::Regex;

namespace {

constexpr unsigned kCI = Regex::CaseInsensitive;

// Left and right guards and the amount forms that recur in the number rules.
const QString kAmount = uR"([0-9][0-9,]*(?:\.[0-9]+)?)"_s;
const QString kLooseAmount = uR"([0-9](?:[0-9.,]*[0-9])?)"_s;

std::optional<Regex> compiledOrNothing(const QString& pattern, unsigned flags)
{
    return Regex::compile(pattern, flags);
}

} // namespace

const NormalizerPatterns& NormalizerPatterns::shared()
{
    static const NormalizerPatterns patterns = [] {
        const QString cues = QString::fromUtf16(kShortSlashDateCues);
        const QString yearCues = QString::fromUtf16(kContextualYearCues);
        const QString denominators = QString::fromUtf16(kFractionDenominators);
        const QString glyphs = QString::fromUtf16(kFractionGlyphs);
        // Each fromLiteral aborts on a typo, at the first normalisation of any test run.
        return NormalizerPatterns{
            .codeSpan = Regex::fromLiteral(u"`[^`]+`"_s),
            // The hyphenated identifier without its two look-aheads; they are checked per match, see
            // protectingLiteralTokens().
            .hyphenatedIdentifierBody = Regex::fromLiteral(uR"(\b[A-Za-z0-9]+(?:-[A-Za-z0-9.]+){2,}\b)"_s),
            .localeNumber = Regex::fromLiteral(uR"((?<![\p{L}\p{N}])-?[0-9]+(?:[.,][0-9]+)*)"_s),
            .listItem = Regex::fromLiteral(uR"(^\s*(?:\d+[.)]\s+|•\s+|-\s+(?:\[(?: |x|X)\]\s+)?).+\S\s*$)"_s),
            .spaceRuns = Regex::fromLiteral(uR"([ \t]{2,})"_s),
            .spaceBeforePeriod = Regex::fromLiteral(uR"( \.(?![0-9]))"_s),
            .spaceBeforeComma = Regex::fromLiteral(u" ,"_s),

            .url = Regex::fromLiteral(uR"((?<![A-Za-z0-9_])https?://\S+)"_s, kCI),
            .urlScheme = Regex::fromLiteral(uR"(^https?://)"_s),
            .technicalNumber =
                Regex::fromLiteral(uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)(?![A-Za-z0-9_.-]))"_s),
            .email = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.+-])([A-Za-z0-9._%+-]+)@([A-Za-z0-9.-]+\.[A-Za-z]{2,})(?![A-Za-z0-9_-]))"_s),
            .commandLineFlag = Regex::fromLiteral(uR"((?<![A-Za-z0-9_])--([A-Za-z0-9][A-Za-z0-9-]*)(?:=([^\s]+))?)"_s),
            .mention = Regex::fromLiteral(uR"((?<![A-Za-z0-9_@.])@([A-Za-z0-9_][A-Za-z0-9._-]*))"_s),
            .phoneParenthesized = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])(\+1\s+|1[-.])?\(([2-9][0-9]{2})\)\s*([0-9]{3})-([0-9]{4})(?![A-Za-z0-9_-]))"_s),
            .phoneSeparated = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])(\+1[-.]|1[-.])?([2-9][0-9]{2})([-.])([0-9]{3})\3([0-9]{4})(?![A-Za-z0-9_-]))"_s),
            .slashDate = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9]{1,2})/([0-9]{1,2})/([0-9]{2,4})(?![A-Za-z0-9_/-]))"_s),
            .cuedShortDate = Regex::fromLiteral(uR"((?<![A-Za-z0-9_.-])((?:)"_s + cues +
                                                    uR"())\s+([0-9]{1,2})/([0-9]{1,2})(?![0-9/A-Za-z_-]))"_s,
                                                kCI),
            .monthNameDate = Regex::fromLiteral(
                uR"(\b(January|Jan\.?|February|Feb\.?|March|Mar\.?|April|Apr\.?|May|June|Jun\.?|July|Jul\.?|August|Aug\.?|September|Sept?\.?|October|Oct\.?|November|Nov\.?|December|Dec\.?)\s+([0-9]{1,2}),\s+([0-9]{4})\b)"_s,
                kCI),
            .contextualYear = Regex::fromLiteral(uR"((?<![A-Za-z0-9_.-])((?:)"_s + yearCues +
                                                     uR"())\s+(1[0-9]{3}|20[0-9]{2})(?![A-Za-z0-9_-]|\.[0-9]))"_s,
                                                 kCI),
            .meridiemClockRange = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9]{1,2}):([0-9]{2})\s*([AaPp])\.?([Mm])\.?\s*[-–—]\s*([0-9]{1,2}):([0-9]{2})\s*([AaPp])\.?([Mm])(?:\.(?=\s+[a-z]))?(?![A-Za-z0-9_-]))"_s),
            .meridiemHourRange = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9]{1,2})\s*([AaPp])\.?([Mm])\.?\s*[-–—]\s*([0-9]{1,2})\s*([AaPp])\.?([Mm])(?:\.(?=\s+[a-z]))?(?![A-Za-z0-9_-]))"_s),
            .clockRange = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9]{1,2}):([0-9]{2})-([0-9]{1,2}):([0-9]{2})(?![A-Za-z0-9_.-]))"_s),
            .meridiemHour = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.:-])([0-9]{1,2})\s*([AaPp])\.?([Mm])(?:\.(?=\s+[a-z]))?(?![A-Za-z0-9_-]))"_s),
            .meridiemClock = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9]{1,2}):([0-9]{2})\s*([AaPp])\.?([Mm])(?:\.(?=\s+[a-z]))?(?![A-Za-z0-9_-]))"_s),

            .feetAndInches = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*(?:ft|foot|feet)\.?\s+([0-9][0-9,]*(?:\.[0-9]+)?)\s*(?:in|inch|inches)\.?(?![A-Za-z0-9_.-]))"_s,
                kCI),
            .dimensionsWithUnit = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*[x×]\s*([0-9][0-9,]*(?:\.[0-9]+)?)\s*(in|inch|inches|ft|foot|feet|cm|mm)\.?(?![A-Za-z0-9_.-]))"_s,
                kCI),
            .dimensions = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*[x×]\s*([0-9][0-9,]*(?:\.[0-9]+)?)(?![A-Za-z0-9_.-]))"_s),
            .fullwidthYen = Regex::fromLiteral(uR"(\x{FFE5}(?=-?[0-9]))"_s),
            .percentRange = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)%\s*[-–—]\s*([0-9][0-9,]*(?:\.[0-9]+)?)%(?![A-Za-z0-9_-]))"_s),
            .degreeRange = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])(-?)([0-9][0-9,]*(?:\.[0-9]+)?)\s*°\s*[-–—]\s*(-?)([0-9][0-9,]*(?:\.[0-9]+)?)\s*°\s*([FC])?(?![A-Za-z0-9_-]))"_s,
                kCI),
            .unitRange = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*[-–—]\s*([0-9][0-9,]*(?:\.[0-9]+)?)\s*(GB|MB|kHz|Hz|lbs?|oz)(?![A-Za-z0-9_.-]))"_s,
                kCI),
            .durationRange = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*[-–—]\s*([0-9][0-9,]*(?:\.[0-9]+)?)\s*(seconds?|minutes?|hours?|days?|weeks?|months?|years?)(?![A-Za-z0-9_.-]))"_s,
                kCI),
            .mixedFraction = Regex::fromLiteral(uR"((?<![A-Za-z0-9_.-])([0-9]+)\s+([0-9]+)/()"_s + denominators +
                                                uR"()(?![0-9/A-Za-z_-]))"_s),
            .slashFraction = Regex::fromLiteral(uR"((?<![A-Za-z0-9_.-])([0-9]+)/()"_s + denominators +
                                                uR"()(?![0-9/A-Za-z_-]))"_s),
            .mixedGlyphFraction = Regex::fromLiteral(uR"((?<![A-Za-z0-9_.-])([0-9]+)\s*([)"_s + glyphs +
                                                     uR"(])(?![A-Za-z0-9_.-]))"_s),
            .glyphFraction =
                Regex::fromLiteral(uR"((?<![A-Za-z0-9_.-])([)"_s + glyphs + uR"(])(?![A-Za-z0-9_.-]))"_s),
            .percent =
                Regex::fromLiteral(uR"((?<![A-Za-z0-9_.-])(-?)([0-9][0-9,]*(?:\.[0-9]+)?)%(?![A-Za-z0-9_-]))"_s),
            .degrees = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])(-?)([0-9][0-9,]*(?:\.[0-9]+)?)\s*°\s*([FC])?(?![A-Za-z0-9_-]))"_s, kCI),
            .unitQuantity = Regex::fromLiteral(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*(GB|MB|kHz|Hz|lbs?|oz)(\.)?(?![A-Za-z0-9_.-]))"_s,
                kCI),
            .ordinal = Regex::fromLiteral(uR"((?<![A-Za-z0-9_.-])([0-9]+)(st|nd|rd|th)(?![A-Za-z0-9_.-]))"_s, kCI),
            .chapter = Regex::fromLiteral(uR"(\b(Chapter)\s+([0-9]+)\b)"_s, kCI),
            .leadingDotDecimal = Regex::fromLiteral(uR"((?<![A-Za-z0-9_/.-])(-?)\.([0-9]+)(?![A-Za-z0-9_-]))"_s),
            .decimal = Regex::fromLiteral(uR"((?<![A-Za-z0-9_.-])([0-9]+\.[0-9]+)(?![A-Za-z0-9_-]))"_s),
            .groupedInteger = Regex::fromLiteral(
                uR"((?<![\p{L}\p{N}_.,/:-])-?(?:0|[1-9][0-9]{0,2}(?:,[0-9]{3})*)(?![\p{L}\p{N}_/:-]|\.[0-9]|,[0-9]))"_s),
        };
    }();
    return patterns;
}

std::shared_ptr<const CurrencyPatterns> CurrencyPatterns::forLocalization(const SpeechTextLocalization& localization,
                                                                          const QString& symbolClass,
                                                                          const QString& dotDecimalClass,
                                                                          const QString& flexibleClass,
                                                                          const QString& codeList)
{
    static std::mutex lock;
    static QHash<QString, std::shared_ptr<const CurrencyPatterns>> byLocale;
    std::lock_guard guard(lock);
    const QString key = localization.localeIdentifier() + u'\x1f' + symbolClass + u'\x1f' + codeList;
    if (auto found = byLocale.constFind(key); found != byLocale.constEnd())
        return *found;

    auto p = std::make_shared<CurrencyPatterns>();
    if (!codeList.isEmpty()) {
        p->codeBeforeNumber = compiledOrNothing(uR"((?<![\p{L}\p{N}_])()"_s + codeList + uR"() ?(?=[0-9]))"_s, 0);
        p->codeAfterNumber = compiledOrNothing(uR"((?<=[0-9])( ?)()"_s + codeList + uR"()(?![\p{L}\p{N}_]))"_s, 0);
    }
    const QString& C = symbolClass;
    p->currencyRange = compiledOrNothing(uR"((?<![A-Za-z0-9_.-])(-?)()"_s + C + u")("_s + kAmount +
                                             uR"()\s*[-–—]\s*(-?)()"_s + C + u")("_s + kAmount +
                                             uR"()(?![A-Za-z0-9_-]))"_s,
                                         kCI);
    p->trailingSymbolCurrencyRange =
        compiledOrNothing(uR"((?<![\p{L}\p{N}_.,-])(-?)()"_s + kLooseAmount + uR"()\s*[-–—]\s*(-?)()"_s +
                              kLooseAmount + u") ?("_s + C + uR"()(?![\p{L}\p{N}]))"_s,
                          0);
    p->groupedAmount = compiledOrNothing(uR"((?<![A-Za-z0-9_.-])(-?)()"_s + dotDecimalClass + u")("_s + kAmount +
                                             uR"()(?:\s*(billion|million|thousand|b|m|k))?\b)"_s,
                                         kCI);
    p->flexibleAmount = compiledOrNothing(uR"((?<![A-Za-z0-9_.-])(-?)()"_s + flexibleClass + u")("_s +
                                              kLooseAmount + uR"()(?:\s*(billion|million|thousand|b|m|k))?\b)"_s,
                                          kCI);
    p->trailingSymbolAmount = compiledOrNothing(uR"((?<![\p{L}\p{N}_.,-])(-?)()"_s + kLooseAmount + u") ?("_s +
                                                    symbolClass + uR"()(?![\p{L}\p{N}]))"_s,
                                                0);
    byLocale.insert(key, p);
    return p;
}

} // namespace vz::detail
