// Money: the currency symbol classes and the words of an amount.

#include "Vevozozu/text-preparation/detail/NormalizerMoneyRules.h"

#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"
#include "Vevozozu/text-preparation/detail/PassText.h"

#include "Vevozozu/text-preparation/detail/PassRegex.h"

#include <algorithm>

namespace vz {

using namespace Qt::StringLiterals;
using detail::canonicalAmountDigits;
using detail::canonicalMagnitudeWord;
using detail::CurrencyPatterns;
using detail::group;
using detail::NormalizerPatterns;
using detail::onOwnText;
using detail::parseInteger;
using detail::PassText;

// Turns amounts of money into spoken words in two stages: currency codes are first rewritten as
// symbols, then amounts with a symbol are replaced by words. The patterns are built from the
// symbols the current localization has words for, split by whether the symbol takes a dot as its
// decimal mark, and are kept until the word set changes. Each match handler reads its groups by
// number and passes sign, symbol and amount to one shared routine that builds the phrase. A
// handler that can't read an amount returns the matched text, which leaves it as it was.
const QStringList& NormalizerMoneyRules::dotDecimalCurrencySymbols()
{
    static const QStringList symbols{u"$"_s, u"£"_s};
    return symbols;
}

// Both code handlers and codeList read this one table, so a new pair here reaches the patterns and
// the replacements together.
const std::vector<std::pair<QString, QString>>& NormalizerMoneyRules::currencySymbolsByCode()
{
    static const std::vector<std::pair<QString, QString>> table{
        {u"EUR"_s, u"€"_s}, {u"GBP"_s, u"£"_s}, {u"JPY"_s, u"¥"_s}, {u"USD"_s, u"$"_s}};
    return table;
}

// Asks the current localization only; the English fallback used when speaking doesn't count here.
bool NormalizerMoneyRules::hasCurrencyWords(const QString& symbol) const
{
    return m_words.localization().currencyWords().contains(symbol);
}

namespace {

// Builds a regex character class from the symbols that pass the filter. Since the result is a
// class, a symbol has to be a single character: a longer one would match by each of its characters
// alone.
template <typename Keep> QString symbolClass(const SpeechTextLocalization& localization, Keep keep)
{
    QStringList symbols;
    for (auto it = localization.currencyWords().cbegin(); it != localization.currencyWords().cend(); ++it)
        if (keep(it.key()))
            symbols.append(it.key());
    // Sorting makes the pattern the same whatever order the map yields its keys in.
    std::sort(symbols.begin(), symbols.end());
    QString joined;
    for (const QString& s : symbols)
        joined += detail::escapedRegexPattern(s);
    // "(?!)" never matches. With no symbols an empty pair of brackets would not be a valid class,
    // so the larger pattern around it could not work.
    return joined.isEmpty() ? u"(?!)"_s : u'[' + joined + u']';
}

} // namespace

QString NormalizerMoneyRules::currencySymbolPattern() const
{
    return symbolClass(m_words.localization(), [](const QString&) { return true; });
}

QString NormalizerMoneyRules::dotDecimalCurrencySymbolPattern() const
{
    return symbolClass(m_words.localization(),
                       [](const QString& s) { return dotDecimalCurrencySymbols().contains(s); });
}

// The complement of the dot-decimal class within the same localization, so a symbol falls in
// exactly one of the two.
QString NormalizerMoneyRules::flexibleCurrencySymbolPattern() const
{
    return symbolClass(m_words.localization(),
                       [](const QString& s) { return !dotDecimalCurrencySymbols().contains(s); });
}

namespace {

// "a $5 bill", "an €80 fine": after the indefinite article and before a word, a whole amount describes
// that word, and its unit is said in the singular ("a five dollar bill").
bool isAttributiveAmount(const TextMatch& match, const QString& text)
{
    const qsizetype start = match.range().location, end = match.range().end();
    // An article and a space need at least two characters in front of the amount.
    if (start < 2 || end > text.size())
        return false;
    // In "a $5 bill" the match covers 2 to 4: this scan moves back over the space to 1, the next
    // one over the letters to 0, and the word between them is "a".
    qsizetype i = start;
    while (i > 0 && text[i - 1] == u' ')
        --i;
    qsizetype word = i;
    while (word > 0 && text[word - 1].isLetter())
        --word;
    // The complete run of letters is compared, so the last letter of "extra $5 bill" isn't taken
    // for an article.
    const QStringView article = QStringView(text).mid(word, i - word);
    if (i == start ||
        (article.compare(u"a", Qt::CaseInsensitive) != 0 && article.compare(u"an", Qt::CaseInsensitive) != 0))
        return false;
    qsizetype j = end;
    while (j < text.size() && text[j] == u' ')
        ++j;
    // At least one space and then a lower-case letter must follow: "a $5, please" and "a $5 Bill"
    // both fail.
    return j > end && j < text.size() && text[j].isLower();
}

} // namespace

// Expects the sign apart from the amount, so "1" gets the singular for a negative amount too. The
// order is negative word, number, magnitude, currency word.
QString NormalizerMoneyRules::spokenCurrencyAmount(const QString& symbol, const QString& sign,
                                                   const QString& amount,
                                                   const std::optional<QString>& magnitude,
                                                   bool attributive) const
{
    const auto& own = m_words.localization().currencyWords();
    const auto& english = SpeechTextLocalization::english().currencyWords();
    // Falls back in two steps: the English words for this symbol, and the English dollar words if
    // English doesn't have it either.
    const SpeechTextLocalization::CurrencyWords words =
        own.contains(symbol) ? own.value(symbol) : english.value(symbol, english.value(u"$"_s));
    const bool negative = sign == u"-";
    // Not with cents: "a three dollars and fifty cents coffee" has no singular form.
    attributive = attributive && (magnitude || !amount.contains(u'.')) &&
                  m_words.localization().localeIdentifier().startsWith(u"en");
    // With a magnitude, the digits after the point aren't cents: "$2.50 million" must not become
    // two dollars and fifty cents.
    if (!magnitude) {
        if (const auto majorMinor = spokenMajorMinorAmount(amount, words))
            return negative ? m_words.localization().negativeWord() + u' ' + *majorMinor : *majorMinor;
    }
    QStringList parts;
    if (negative)
        parts.append(m_words.localization().negativeWord());
    parts.append(m_words.spokenNumber(amount));
    // A magnitude the localization has no word for is spoken as the canonical word itself.
    if (magnitude)
        parts.append(m_words.localization().magnitudeWords().value(*magnitude, *magnitude));
    // One million takes the plural, since "1" counts as one only without a magnitude. An
    // attributive amount takes the singular whatever its number is.
    parts.append((!magnitude && amount == u"1") || attributive ? words.whole.singular : words.whole.plural);
    return parts.join(u' ');
}

// Gives a phrase only for amounts with exactly two digits after a single point. Otherwise it
// returns nothing and the caller speaks the amount as a plain number.
std::optional<QString>
NormalizerMoneyRules::spokenMajorMinorAmount(const QString& amount,
                                             const SpeechTextLocalization::CurrencyWords& words) const
{
    QString plain = amount;
    // Commas can only be grouping at this stage: "1,234.50" becomes 1234 and 50.
    plain.remove(u',');
    const QStringList parts = plain.split(u'.');
    // "5" has no second part and "5.5" has one digit too few for cents, so neither is handled
    // here.
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].size() != 2)
        return std::nullopt;
    const auto main = parseInteger(parts[0]);
    const auto hundredths = parseInteger(parts[1]);
    if (!main || !hundredths)
        return std::nullopt;
    QStringList spoken;
    // A zero whole part isn't said: "0.05" gives five cents alone.
    if (*main >= 1)
        spoken.append(m_words.localization().integerWords(*main) + u' ' +
                      (*main == 1 ? words.whole.singular : words.whole.plural));
    if (*hundredths > 0)
        spoken.append(m_words.localization().integerWords(*hundredths) + u' ' +
                      (*hundredths == 1 ? words.cent.singular : words.cent.plural));
    // "0.00" would otherwise give an empty phrase and the amount would vanish from the text.
    if (*hundredths == 0 && spoken.isEmpty())
        return m_words.localization().integerWords(0) + u' ' + words.whole.plural;
    // The connecting word appears only when both parts were added, as for "1.01": one dollar and
    // one cent.
    return spoken.join(u' ' + m_words.localization().andWord() + u' ');
}

// The groups are sign, amount and symbol, in the order of the text.
QString NormalizerMoneyRules::spokenTrailingSymbolAmount(const TextMatch& match, const QString& text) const
{
    const auto amount = canonicalAmountDigits(group(match, text, 2));
    if (!amount)
        return match.captured(text);
    return spokenCurrencyAmount(group(match, text, 3), group(match, text, 1), *amount, std::nullopt,
                                isAttributiveAmount(match, text));
}

// Both ends carry a sign and a symbol of their own, in groups 1 to 3 and 4 to 6, so the two
// currencies may differ.
QString NormalizerMoneyRules::spokenCurrencyRange(const TextMatch& match, const QString& text) const
{
    return spokenCurrencyAmount(group(match, text, 2), group(match, text, 1), group(match, text, 3),
                                std::nullopt) +
           u' ' + m_words.localization().rangeConnector() + u' ' +
           spokenCurrencyAmount(group(match, text, 5), group(match, text, 4), group(match, text, 6),
                                std::nullopt);
}

// The one symbol behind the second amount, group 5, is spoken with both ends.
QString NormalizerMoneyRules::spokenTrailingSymbolCurrencyRange(const TextMatch& match,
                                                                const QString& text) const
{
    const auto first = canonicalAmountDigits(group(match, text, 2));
    const auto second = canonicalAmountDigits(group(match, text, 4));
    // One unreadable end leaves the complete range as it was, so it's never half words and half
    // digits.
    if (!first || !second)
        return match.captured(text);
    const QString symbol = group(match, text, 5);
    return spokenCurrencyAmount(symbol, group(match, text, 1), *first, std::nullopt) + u' ' +
           m_words.localization().rangeConnector() + u' ' +
           spokenCurrencyAmount(symbol, group(match, text, 3), *second, std::nullopt);
}

QString NormalizerMoneyRules::groupedCurrencyAmountReplacement(const TextMatch& match,
                                                               const QString& text) const
{
    // The symbol group may be absent from a match; the dollar sign stands in then, and the euro
    // sign in the flexible form.
    const QString symbol = match.hasGroup(2) ? group(match, text, 2) : u"$"_s;
    return spokenCurrencyAmount(symbol, group(match, text, 1), group(match, text, 3),
                                canonicalMagnitudeWord(group(match, text, 4).toLower()),
                                isAttributiveAmount(match, text));
}

QString NormalizerMoneyRules::flexibleCurrencyAmountReplacement(const TextMatch& match,
                                                                const QString& text) const
{
    // The refusal value: returning the whole match puts the same text back.
    const QString whole = match.captured(text);
    const QString symbol = match.hasGroup(2) ? group(match, text, 2) : u"€"_s;
    QString amount = group(match, text, 3);
    const auto magnitude = canonicalMagnitudeWord(group(match, text, 4).toLower());
    // Next to a magnitude the amount is used as written, so it must already have the plain form
    // below. "1.234.567" fails on the second point, "5." on its empty fraction.
    if (magnitude) {
        // ^[0-9][0-9,]*(?:\.[0-9]+)?$
        const qsizetype point = amount.indexOf(u'.');
        const QStringView integer = point < 0 ? QStringView(amount) : QStringView(amount).left(point);
        const QStringView fraction = point < 0 ? QStringView() : QStringView(amount).mid(point + 1);
        const bool strict =
            !integer.isEmpty() && integer[0] >= u'0' && integer[0] <= u'9' &&
            std::all_of(integer.begin(), integer.end(),
                        [](QChar c) { return (c >= u'0' && c <= u'9') || c == u','; }) &&
            (point < 0 || (!fraction.isEmpty() && std::all_of(fraction.begin(), fraction.end(), [](QChar c) {
                 return c >= u'0' && c <= u'9';
             })));
        if (!strict)
            return whole;
    } else {
        // Without a magnitude, the separators are first brought to the form that
        // spokenCurrencyAmount reads, with a point before the fraction.
        const auto canonical = canonicalAmountDigits(amount);
        if (!canonical)
            return whole;
        amount = *canonical;
    }
    return spokenCurrencyAmount(symbol, group(match, text, 1), amount, magnitude,
                                isAttributiveAmount(match, text));
}

// Drops points and commas alike, so "1.234.567" becomes "1234567", but "1.50" becomes "150": it
// fits whole amounts only.
QString NormalizerMoneyRules::removingGroupSeparators(const QString& text)
{
    QString out = text;
    out.remove(u'.');
    out.remove(u',');
    return out;
}

QString NormalizerMoneyRules::currencySymbolForCode(const TextMatch& match, const QString& text) const
{
    const QString code = group(match, text, 1);
    for (const auto& [c, symbol] : currencySymbolsByCode())
        if (c == code)
            return symbol;
    // An empty result would delete the matched code. The codes handed to the patterns come from
    // the same table, which keeps this for a code outside it.
    return {};
}

// Only group 1 and the symbol survive, so anything matched between them goes: with "5" and "EUR"
// the result is "5€".
QString NormalizerMoneyRules::trailingCurrencySymbolForCode(const TextMatch& match, const QString& text) const
{
    const QString code = group(match, text, 2);
    QString symbol;
    for (const auto& [c, s] : currencySymbolsByCode())
        if (c == code)
            symbol = s;
    return group(match, text, 1) + symbol;
}

namespace {

// Leaves out codes whose symbol has no words in this localization. Such a code would turn into a
// symbol that no symbol class covers.
QString codeList(const NormalizerMoneyRules& n)
{
    QStringList codes;
    for (const auto& [code, symbol] : NormalizerMoneyRules::currencySymbolsByCode())
        if (n.hasCurrencyWords(symbol))
            codes.append(code);
    return codes.join(u'|');
}

} // namespace

// Though const, it writes the two cached members when the word set has changed, so a caller should
// fetch the patterns again for each pass and not keep the reference.
const detail::CurrencyPatterns& NormalizerMoneyRules::currencyPatterns() const
{
    // Word sets are shared and immutable: the same set has the same currency patterns.
    if (&m_words.localization().currencyWords() != m_currencyWordSet) {
        // The address is the key of the cache, which makes the check cheap enough for each rule
        // that asks.
        m_currencyWordSet = &m_words.localization().currencyWords();
        m_currencyPatterns = CurrencyPatterns::forLocalization(
            m_words.localization(), currencySymbolPattern(), dotDecimalCurrencySymbolPattern(),
            flexibleCurrencySymbolPattern(), codeList(*this));
    }
    return *m_currencyPatterns;
}

void NormalizerMoneyRules::normalizeCurrencyCodes(PassText& t) const
{
    // Comes first so that the yen sign has one form before any pattern with a currency symbol
    // runs. The code rules must in turn run before the amounts are spoken, because those look for
    // symbols.
    t.replace(NormalizerPatterns::shared().fullwidthYen,
              [](const TextMatch&, const QString&) { return u"¥"_s; });
    const auto* c = &currencyPatterns();
    t.replace(c->codeBeforeNumber,
              [this](const TextMatch& m, const QString& s) { return currencySymbolForCode(m, s); });
    t.replace(c->codeAfterNumber,
              [this](const TextMatch& m, const QString& s) { return trailingCurrencySymbolForCode(m, s); });
}

void NormalizerMoneyRules::normalizeCurrencyAmounts(PassText& t) const
{
    // The three patterns run one after another on the same text. An amount that one has spoken
    // holds no symbol any more, while one it refused is still there for the next.
    const auto* c = &currencyPatterns();
    t.replace(c->groupedAmount, [this](const TextMatch& m, const QString& s) {
        return groupedCurrencyAmountReplacement(m, s);
    });
    t.replace(c->flexibleAmount, [this](const TextMatch& m, const QString& s) {
        return flexibleCurrencyAmountReplacement(m, s);
    });
    t.replace(c->trailingSymbolAmount,
              [this](const TextMatch& m, const QString& s) { return spokenTrailingSymbolAmount(m, s); });
}

QString NormalizerMoneyRules::normalizeCurrencyCodes(const QString& text) const
{
    // The PassText argument selects the other overload, so both forms run the same steps.
    return onOwnText(text, [this](PassText& t) { normalizeCurrencyCodes(t); });
}

QString NormalizerMoneyRules::normalizeCurrencyAmounts(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeCurrencyAmounts(t); });
}

} // namespace vz
