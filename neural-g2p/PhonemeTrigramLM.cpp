#include "neural-g2p/PhonemeTrigramLM.h"

#include "neural-g2p/DrovineText.h"
#include "neural-g2p/detail/Characters.h"
#include "platform/unicode/Unicode.h"

#include <cmath>
#include <limits>
#include <vector>

namespace vz {

namespace {

// The model's alphabet: stress marks and glottal stops are not scored, and the flap and the
// reduced vowels count as the sounds they stand for. 0: the symbol is dropped.
char16_t foldedSymbol(char16_t c)
{
    switch (c) {
    case u'ˈ':
    case u'ˌ':
    case u'ʔ':
        return 0;
    case u'ɾ':
        return u't';
    case u'ᵊ':
        return u'ə';
    case u'ᵻ':
        return u'ɪ';
    default:
        return c;
    }
}

// Add-one smoothing; negative counts read as 0 and a total never below its count, so the
// logarithm stays finite.
float smoothedLogProbability(int64_t count, int64_t total, float vocab)
{
    const float cf = float(std::max<int64_t>(count, 0));
    const float tf = std::max(float(std::max<int64_t>(total, 0)), cf);
    return std::log((cf + 1.0f) / (tf + vocab));
}

// An optional sign and decimal digits, nothing else, within the signed 64-bit range.
std::optional<int64_t> parseInt64(QStringView field)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == u'+' || field[i] == u'-')) {
        negative = field[i] == u'-';
        ++i;
    }
    if (i == field.size())
        return std::nullopt;
    // Accumulate negatively so that the most negative value fits too.
    int64_t value = 0;
    for (; i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_sub_overflow(value, int64_t(c - u'0'), &value))
            return std::nullopt;
    }
    if (!negative) {
        if (value == std::numeric_limits<int64_t>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

QString firstCharacter(QStringView field)
{
    const std::vector<QString> characters = detail::nfcCharacters(field.toString());
    return characters.empty() ? QString() : characters.front();
}

} // namespace

PhonemeTrigramLM PhonemeTrigramLM::parse(const QString& text)
{
    PhonemeTrigramLM lm;
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u"V=")) {
            lm.vocabSize = parseInt64(line.mid(2)).value_or(defaultVocabSize);
            continue;
        }
        const QList<QStringView> fields = line.split(u'\t', Qt::SkipEmptyParts);
        if (fields.size() != 3)
            continue;
        const std::optional<int64_t> count = parseInt64(fields[2]);
        if (!count)
            continue;
        // Contexts are compared as NFC strings, like the characters they are built from.
        const QString context = unicode::normalized(fields[0].toString(), unicode::NormalizationForm::NFC);
        lm.counts[context].insert(firstCharacter(fields[1]), *count);
        lm.ctxTotals[context] = saturatingAdd(lm.ctxTotals.value(context, 0), *count);
    }
    for (auto ctx = lm.counts.cbegin(); ctx != lm.counts.cend(); ++ctx) {
        if (ctx.key().size() != 2)
            continue;
        const uint32_t pair = uint32_t(ctx.key()[0].unicode()) << 16 | ctx.key()[1].unicode();
        for (auto next = ctx->cbegin(); next != ctx->cend(); ++next)
            if (next.key().size() == 1)
                lm.unitCounts.insert(uint64_t(pair) << 16 | next.key()[0].unicode(), next.value());
    }
    for (auto t = lm.ctxTotals.cbegin(); t != lm.ctxTotals.cend(); ++t)
        if (t.key().size() == 2)
            lm.unitTotals.insert(uint32_t(t.key()[0].unicode()) << 16 | t.key()[1].unicode(), t.value());
    lm.unitsIndexed = true;
    return lm;
}

std::optional<PhonemeTrigramLM> PhonemeTrigramLM::load(const QString& path)
{
    std::optional<QString> text = readUtf8TextFile(path);
    if (!text)
        return std::nullopt;
    return parse(*text);
}

float PhonemeTrigramLM::logProbability(const QString& phonemes) const
{
    // A file with a vocabulary below 1 or negative counts would otherwise give ln of zero or of
    // a negative number; the score must stay finite.
    const float vocab = float(vocabSize < 1 ? defaultVocabSize : vocabSize);
    if (unitsIndexed && detail::isPlainText(phonemes)) {
        // Every character is one code unit: the same steps on the units.
        thread_local std::vector<char16_t> units;
        units.assign({u'^', u'^'});
        for (QChar q : phonemes)
            if (const char16_t c = foldedSymbol(q.unicode()))
                units.push_back(c);
        units.push_back(u'$');
        float sum = 0.0f;
        for (size_t i = 0; i + 2 < units.size(); ++i) {
            const uint32_t pair = uint32_t(units[i]) << 16 | units[i + 1];
            const int64_t c = unitCounts.value(uint64_t(pair) << 16 | units[i + 2], 0);
            sum += smoothedLogProbability(c, unitTotals.value(pair, 0), vocab);
        }
        return sum;
    }

    std::vector<QString> sequence{QStringLiteral("^"), QStringLiteral("^")};
    for (QString& c : detail::nfcCharacters(phonemes)) {
        if (c.size() != 1) {
            sequence.push_back(std::move(c));
            continue;
        }
        if (const char16_t folded = foldedSymbol(c[0].unicode()))
            sequence.push_back(QString(QChar(folded)));
    }
    sequence.push_back(QStringLiteral("$"));

    float sum = 0.0f;
    for (size_t i = 0; i + 2 < sequence.size(); ++i) {
        const QString context = sequence[i] + sequence[i + 1];
        int64_t c = 0;
        auto ctx = counts.constFind(context);
        if (ctx != counts.constEnd())
            c = ctx->value(sequence[i + 2], 0);
        sum += smoothedLogProbability(c, ctxTotals.value(context, 0), vocab);
    }
    return sum;
}

} // namespace vz
