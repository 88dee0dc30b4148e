/*
 * Spells integers, digit strings and written numbers by handing values to ICU formatters shared by
 * the whole process. Text is first classified by regular expressions and turned into an integer or
 * a decimal value, then formatted, and the result loses its soft hyphens. Formatters are found or
 * built on demand under the cache lock, and the same lock stays held while they format. Failures
 * travel as an empty optional, which integerWords alone replaces with plain digits.
 */
#include "voice-language/VoiceNumberSpeller.h"

#include "platform/unicode/Unicode.h"
#include "voice-language/PrimaryLanguageSubtag.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <mutex>

#include <unicode/fmtable.h>
#include <unicode/rbnf.h>

namespace vz {

namespace {

constexpr char16_t softHyphen = 0x00AD;

struct FormatterCache {
    std::mutex lock;
    // Keyed by the identifier exactly as passed. A null entry remembers that ICU could not build one.
    QHash<QString, std::shared_ptr<icu::RuleBasedNumberFormat>> formatters;
};

FormatterCache& cache()
{
    // A function-local static is built on first use, and the language makes that thread-safe, so
    // the lock itself needs no separate setup.
    static FormatterCache instance;
    return instance;
}

// Called with the cache lock held.
icu::RuleBasedNumberFormat* formatterFor(FormatterCache& c, const QString& localeIdentifier)
{
    auto it = c.formatters.constFind(localeIdentifier);
    if (it != c.formatters.constEnd())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_shared<icu::RuleBasedNumberFormat>(
        icu::URBNF_SPELLOUT, icu::Locale(localeIdentifier.toUtf8().constData()), status);
    if (U_FAILURE(status))
        formatter.reset();
    // The map's copy of the shared pointer keeps the formatter alive after this function returns.
    // Entries are never removed, so the raw pointer handed back stays valid. A failed build is
    // stored as null too, which spares later calls another attempt.
    c.formatters.insert(localeIdentifier, formatter);
    return formatter.get();
}

// ICU's Italian (and German) rules glue compounds with soft hyphens; speech never wants them.
QString cleaned(const icu::UnicodeString& text)
{
    QString out = unicode::fromIcu(text);
    out.remove(QChar(softHyphen));
    return out;
}

std::optional<QString> formatInteger(qint64 value, const QString& localeIdentifier)
{
    FormatterCache& c = cache();
    // The mutex is not recursive: code that holds this guard must not call integerWords, words or
    // cachedFormatterCount, or it would lock twice.
    std::lock_guard guard(c.lock);
    icu::RuleBasedNumberFormat* formatter = formatterFor(c, localeIdentifier);
    if (!formatter)
        return std::nullopt;
    icu::UnicodeString out;
    formatter->format(int64_t(value), out);
    if (out.isEmpty())
        return std::nullopt;
    return cleaned(out);
}

// Accumulates unsigned so that the limit test cannot overflow. With 922337203685477580 gathered so
// far, a next digit 7 passes and gives the largest qint64, while 8 lowers the bound to
// 922337203685477579 and is refused. Results are therefore never negative, and callers can negate
// them without overflow.
std::optional<qint64> parseDigits(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = quint64(c.unicode() - u'0');
        // Checked before the step: ten times a 19-digit value can wrap back below the limit.
        if (value > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return qint64(value);
}

bool isAllZeroDigits(QStringView text)
{
    for (QChar c : text) {
        if (c != u'0' && c != u'.')
            return false;
    }
    return true;
}

} // namespace

QString VoiceNumberSpeller::integerWords(qint64 value, const QString& localeIdentifier)
{
    return formatInteger(value, localeIdentifier).value_or(QString::number(value));
}

QString VoiceNumberSpeller::digitWords(const QString& text, const QString& localeIdentifier)
{
    QStringList words;
    for (const unicode::Range& r : unicode::graphemeClusters(text)) {
        qint64 digit = 0;
        // A digit carrying a combining mark forms a longer cluster, so it keeps the default zero.
        // In English, "4x" gives "four zero".
        if (r.length == 1 && text[r.location] >= u'0' && text[r.location] <= u'9')
            digit = text[r.location].unicode() - u'0';
        // Each digit takes and releases the lock separately through integerWords.
        words.append(integerWords(digit, localeIdentifier));
    }
    return words.join(u' ');
}

std::optional<QString> VoiceNumberSpeller::words(const QString& text, const QString& localeIdentifier)
{
    static const auto accepted = unicode::Regex::fromLiteral(QStringLiteral("-?[0-9][0-9.,]*"));
    static const auto grouped = unicode::Regex::fromLiteral(QStringLiteral("[0-9]{1,3}(?:[.,][0-9]{3})+"));
    static const auto decimal = unicode::Regex::fromLiteral(QStringLiteral("[0-9]+[.,][0-9]+"));
    static const auto plain = unicode::Regex::fromLiteral(QStringLiteral("[0-9]+"));

    // Whole-text matches only: a trailing line break is not part of a number.
    if (!accepted.matchesEntirely(text))
        return std::nullopt;
    const bool negative = text.startsWith(u'-');
    const QString unsignedText = negative ? text.mid(1) : text;

    FormatterCache& c = cache();
    std::lock_guard guard(c.lock);
    icu::RuleBasedNumberFormat* formatter = formatterFor(c, localeIdentifier);

    icu::Formattable value;
    // Order matters, because "1,234" also fits the decimal pattern. Tested first, grouping makes
    // it 1234, whereas "1,23" and "1234,567" fail the group shape and become decimals. "1,234.5"
    // fits none of the three patterns and is refused.
    if (grouped.matchesEntirely(unsignedText)) {
        QString digits = unsignedText;
        digits.remove(u',').remove(u'.');
        const auto parsed = parseDigits(digits);
        if (!parsed)
            return std::nullopt;
        value.setInt64(negative ? -*parsed : *parsed);
    } else if (decimal.matchesEntirely(unsignedText)) {
        QString number = unsignedText;
        number.replace(u',', u'.');
        // Minus zero reads as zero, as a negated decimal zero does.
        if (negative && !isAllZeroDigits(number))
            number.prepend(u'-');
        UErrorCode status = U_ZERO_ERROR;
        // The accepted pattern leaves only ASCII here, so nothing is lost in Latin-1. The array
        // must outlive the call because StringPiece only points at its bytes.
        const QByteArray latin = number.toLatin1();
        value.setDecimalNumber(icu::StringPiece(latin.constData(), int32_t(latin.size())), status);
        if (U_FAILURE(status))
            return std::nullopt;
    } else if (plain.matchesEntirely(unsignedText)) {
        const auto parsed = parseDigits(unsignedText);
        if (!parsed)
            return std::nullopt;
        value.setInt64(negative ? -*parsed : *parsed);
    } else {
        return std::nullopt;
    }

    if (!formatter)
        return std::nullopt;
    icu::UnicodeString out;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    formatter->format(value, out, position, status);
    if (U_FAILURE(status) || out.isEmpty())
        return std::nullopt;
    return cleaned(out);
}

std::optional<QString> VoiceNumberSpeller::localeIdentifier(QStringView languageCode)
{
    // An empty code leaves before the subtag is taken, so the caller gets an absent value and must
    // choose its own default.
    if (languageCode.isEmpty())
        return std::nullopt;
    const QString subtag = primaryLanguageSubtag(languageCode);
    if (subtag == u"en")
        return QStringLiteral("en_US");
    if (subtag == u"es")
        return QStringLiteral("es_ES");
    if (subtag == u"fr")
        return QStringLiteral("fr_FR");
    if (subtag == u"it")
        return QStringLiteral("it_IT");
    if (subtag == u"pt")
        return QStringLiteral("pt_BR");
    return std::nullopt;
}

qsizetype VoiceNumberSpeller::cachedFormatterCount()
{
    FormatterCache& c = cache();
    std::lock_guard guard(c.lock);
    return c.formatters.size();
}

} // namespace vz
