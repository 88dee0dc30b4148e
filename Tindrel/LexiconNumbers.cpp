// The lexicon's reading of numbers: ordinals, years, digit groups, currency amounts, decimals.
#include "Tindrel/Lexicon.h"

#include "Tindrel/detail/IntegerText.h"
#include "platform/unicode/Unicode.h"

#include <QStringList>
#include <algorithm>

namespace vz::tindrel {

namespace {

const QStringList& ordinalSuffixes()
{
    static const QStringList suffixes = {"st", "nd", "rd", "th"};
    return suffixes;
}

// True for an empty string too, so a caller that needs at least one digit has to test for that
// itself. QChar::isNumber covers the whole Unicode number categories, not just 0 to 9.
bool isDigits(const QString& s)
{
    for (const unicode::Scalar& sc : unicode::scalars(s))
        if (!QChar::isNumber(sc.value))
            return false;
    return true;
}

// One reading collects (phonemes, rating) pairs.
class NumberReading {
public:
    NumberReading(const Lexicon& lexicon, const QString& numFlags) : m_lexicon(lexicon), m_flags(numFlags) {}

    // A word the lexicon gives no phonemes or no rating for is dropped silently; the rest of the
    // number is still read.
    void appendWordPhonemes(const QString& word, std::optional<double> stress)
    {
        const Reading r = m_lexicon.lookup(word, {}, stress, nullptr);
        if (r.phonemes && r.rating)
            m_pairs.push_back({*r.phonemes, *r.rating});
    }

    // Splits the text into runs of letters and looks each one up, so "twenty-one" gives "twenty"
    // and "one". With escape set the text is already words; otherwise it is a numeral to convert
    // first. The first flag marks the start of the number, the only place where "one" may turn
    // into "a".
    void appendNumberWords(const QString& text, bool first, bool escape)
    {
        QString words = text;
        // A text that doesn't parse as a decimal stays as it is, and any letters in it are looked
        // up as words.
        if (!escape)
            if (const auto v = DecimalValue::parse(text))
                words = m_lexicon.num2Words.toWords(*v);
        QStringList runs;
        QString run;
        for (const unicode::Scalar& s : unicode::scalars(words)) {
            if (QChar::isLetter(s.value)) {
                run += words.mid(s.offset, s.width);
            } else if (!run.isEmpty()) {
                runs << run;
                run.clear();
            }
        }
        if (!run.isEmpty())
            runs << run;
        const qsizetype n = runs.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QString& w = runs[i];
            // Without the '&' flag "and" is not spoken as a word; the 'n' flag then attaches a
            // weak "ən" to the preceding word instead. With '&' it falls through to the ordinary
            // lookup.
            if (w == u"and" && !m_flags.contains(u'&')) {
                if (m_flags.contains(u'n') && !m_pairs.empty())
                    m_pairs.back().first += QStringLiteral("ən");
            } else if (first && i == 0 && n > 1 && w == u"one" && m_flags.contains(u'a')) {
                // With the 'a' flag "one hundred" becomes "a hundred". The n > 1 test keeps a lone
                // "one" intact.
                m_pairs.push_back({QStringLiteral("ə"), 4});
            } else {
                appendWordPhonemes(w, w == u"point" ? std::optional<double>(-2) : std::nullopt);
            }
        }
    }

    void appendPair(const QString& phonemes, int rating) { m_pairs.push_back({phonemes, rating}); }
    bool empty() const { return m_pairs.empty(); }

    // Joins the parts with spaces and rates the whole by its lowest-rated part: ratings 4 and 3
    // give 3. With no parts there is no result, as opposed to a silent one.
    Reading result() const
    {
        if (m_pairs.empty())
            return {};
        QStringList parts;
        int rating = m_pairs.front().second;
        for (const auto& [p, r] : m_pairs) {
            parts << p;
            rating = std::min(rating, r);
        }
        return {parts.join(QLatin1Char(' ')), rating};
    }

private:
    // Both references are borrowed, so the lexicon and the flags string must outlive this object.
    const Lexicon& m_lexicon;
    const QString& m_flags;
    std::vector<std::pair<QString, int>> m_pairs;
};

// The lower-case letters and apostrophes that end a number's word ("th", "'s"), taken off it.
std::optional<QString> takeLetterSuffix(QString& word)
{
    // Scans back from the end over a to z and apostrophes: "1990s" leaves "1990" and returns "s".
    // Upper-case letters stop the scan.
    qsizetype i = word.size();
    while (i > 0 && ((word.at(i - 1) >= u'a' && word.at(i - 1) <= u'z') || word.at(i - 1) == u'\''))
        --i;
    if (i == word.size())
        return std::nullopt;
    QString suffix = word.mid(i);
    word.truncate(i);
    return suffix;
}

} // namespace

bool Lexicon::isNumber(const QString& word, bool isHead)
{
    bool hasNumber = false;
    for (const unicode::Scalar& s : unicode::scalars(word))
        hasNumber = hasNumber || QChar::isNumber(s.value);
    // Without this test a word of bare punctuation such as "," would pass the character loop
    // below.
    if (!hasNumber)
        return false;
    QString rest = word;
    // At most one ending is removed, the first that matches, so "'s" must come before "s":
    // otherwise "5's" would keep its apostrophe and be rejected.
    QStringList endings = {"ing", "'d", "ed", "'s"};
    endings << ordinalSuffixes() << QStringLiteral("s");
    for (const QString& ending : endings)
        if (rest.endsWith(ending)) {
            rest.chop(ending.size());
            break;
        }
    const std::vector<unicode::Scalar> scalars = unicode::scalars(rest);
    for (size_t i = 0; i < scalars.size(); ++i) {
        const char32_t c = scalars[i].value;
        if (QChar::isNumber(c) || c == ',' || c == '.' || (i == 0 && isHead && c == '-'))
            continue;
        return false;
    }
    return true;
}

// Tells whether the amount can be read as whole units and hundredths. Text without a point passes
// unexamined, and a second point rules it out.
bool Lexicon::isCurrency(const QString& word)
{
    if (!word.contains(u'.'))
        return true;
    if (word.count(u'.') > 1)
        return false;
    const QStringList parts = word.split(u'.', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    const QString& cents = parts.last();
    if (unicode::graphemeCount(cents) < 3)
        return true;
    // Three or more decimals pass only if all are zero: "5.000" is accepted, while "5.125" is
    // refused and gets read as a plain decimal.
    return std::all_of(cents.begin(), cents.end(), [](QChar c) { return c == u'0'; });
}

// Takes off the letter suffix and the minus sign, picks one reading by the shape of what is left,
// then adds the suffix's sound to the joined phonemes. The order of the branches matters, since
// many numerals fit several of them: ordinals come first, then years, digit groups, currency,
// decimals and plain cardinals.
Reading Lexicon::numberPhonemes(const QString& wordIn, const std::optional<QString>& currency, bool isHead,
                                const QString& numFlags) const
{
    QString word = wordIn;
    const std::optional<QString> suffix = takeLetterSuffix(word);
    NumberReading reading(*this, numFlags);
    if (word.startsWith(u'-')) {
        // The added word also makes the reading non-empty, which keeps "-1990" out of the year
        // branch below.
        reading.appendWordPhonemes(QStringLiteral("minus"), std::nullopt);
        word.remove(0, 1);
    }
    const bool ordinal = suffix && ordinalSuffixes().contains(*suffix);
    const bool knownCurrency = currency && currencyUnits().contains(*currency);

    if (!word.isEmpty() && isDigits(word) && ordinal) {
        if (const auto n = detail::parseWholeInteger(word))
            reading.appendNumberWords(num2Words.toOrdinal(DecimalValue::fromInteger(*n)), true, true);
    } else if (reading.empty() && word.size() == 4 && !knownCurrency && isDigits(word)) {
        // Only four bare digits get here: a comma, as in "1,984", or a known currency leads to
        // another branch.
        if (const auto n = detail::parseWholeInteger(word))
            reading.appendNumberWords(num2Words.toYear(DecimalValue::fromInteger(*n)), true, true);
    } else if (!isHead && !word.contains(u'.')) {
        const QString num = QString(word).remove(u',');
        // Outside the head position a leading zero or more than three digits means digit by digit:
        // "007" is read as three separate digits.
        if (num.startsWith(u'0') || num.size() > 3) {
            for (QChar c : num)
                reading.appendNumberWords(QString(c), false, false);
        } else if (num.size() == 3 && !num.endsWith(QLatin1String("00"))) {
            // Three digits are read as one plus two: "315" is "three fifteen" and "305" is "three
            // O five". Round hundreds such as "300" go to the branch below and are read whole.
            reading.appendNumberWords(num.left(1), true, false);
            if (num.at(1) == u'0') {
                reading.appendWordPhonemes(QStringLiteral("O"), -2);
                reading.appendNumberWords(num.right(1), false, false);
            } else {
                reading.appendNumberWords(num.right(2), false, false);
            }
        } else {
            reading.appendNumberWords(num, true, false);
        }
    } else if ((isHead || word.contains(u'.')) && knownCurrency && isCurrency(word)) {
        // Commas go first, because "1,234" has to parse as a single integer.
        const QStringList parts = QString(word).remove(u',').split(u'.', Qt::SkipEmptyParts);
        const qint64 whole = parts.size() > 0 ? detail::parseWholeInteger(parts[0]).value_or(0) : 0;
        const qint64 fraction = parts.size() > 1 ? detail::parseWholeInteger(parts[1]).value_or(0) : 0;
        const CurrencyUnit unit = currencyUnits().value(*currency);
        // A zero part is left out: "5.00" names only the whole unit and "0.50" only the
        // hundredths. The fraction is tested first, so an amount of zero still keeps its whole
        // unit and is not left empty.
        std::vector<std::pair<qint64, QString>> pairs = {{whole, unit.whole}, {fraction, unit.hundredth}};
        if (fraction == 0)
            pairs.pop_back();
        else if (whole == 0)
            pairs.erase(pairs.begin());
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto& [amount, name] = pairs[i];
            if (i > 0)
                reading.appendWordPhonemes(QStringLiteral("and"), std::nullopt);
            reading.appendNumberWords(QString::number(amount), i == 0, false);
            // One takes the singular name, and "pence" is already plural, so neither gets an "s".
            if (amount == 1 || amount == -1 || name == u"pence") {
                reading.appendWordPhonemes(name, std::nullopt);
            } else {
                // The plural goes through the stem rule for -s and gets a fixed rating of 4 in
                // place of the stem's own. If the stem has no reading, the amount is spoken
                // without its unit.
                const Reading plural = stemS(name + QLatin1Char('s'), {}, std::nullopt, nullptr);
                if (plural.phonemes)
                    reading.appendPair(*plural.phonemes, 4);
            }
        }
    } else if ((isHead || word.contains(u'.')) && word.contains(u'.')) {
        // Also handles several points: "1.2.3" becomes "one point two point three".
        const QStringList parts = QString(word).remove(u',').split(u'.', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                reading.appendWordPhonemes(QStringLiteral("point"), -2);
            const QString& part = parts[i];
            if (part.isEmpty())
                continue;
            // Everything after a point is read digit by digit, so "3.14" ends in "one four", not
            // "fourteen". A first part that starts with zero is treated the same way.
            if (i > 0 || part.startsWith(u'0')) {
                for (QChar c : part)
                    reading.appendNumberWords(QString(c), false, false);
            } else {
                reading.appendNumberWords(part, true, false);
            }
        }
    } else if (!word.isEmpty() && isDigits(word)) {
        if (const auto n = detail::parseWholeInteger(word))
            reading.appendNumberWords(num2Words.toWords(DecimalValue::fromInteger(*n)), true, true);
    } else {
        // Takes head numbers with grouping commas, such as "1,234" or the ordinal "1,000th", whose
        // commas fail the digits-only tests above. If the text still doesn't parse, nothing is
        // added.
        const QString plain = QString(word).remove(u',');
        if (const auto n = detail::parseWholeInteger(plain)) {
            const DecimalValue v = DecimalValue::fromInteger(*n);
            reading.appendNumberWords(ordinal ? num2Words.toOrdinal(v) : num2Words.toWords(v), true, true);
        }
    }

    Reading result = reading.result();
    if (!result.phonemes)
        return {};
    // Works on the joined string, so the ending lands on the last word: "1990s" is the year plus
    // the -s sound. Ordinal suffixes need nothing here, and if no ending can be formed the bare
    // number stands.
    if (suffix == u"s" || suffix == u"'s") {
        if (auto p = addS(result.phonemes))
            result.phonemes = p;
    } else if (suffix == u"ed" || suffix == u"'d") {
        if (auto p = addEd(result.phonemes))
            result.phonemes = p;
    } else if (suffix == u"ing") {
        if (auto p = addIng(result.phonemes))
            result.phonemes = p;
    }
    return result;
}

} // namespace vz::tindrel
