#include "Vevozozu/text-preparation/detail/SpeechTextNormalizerPrivate.h"

#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"
#include "Vevozozu/text-preparation/detail/PassText.h"
#include "shared-identity/ProductIdentity.h"
#include "voice-language/PrimaryLanguageSubtag.h"
#include "voice-language/VoiceNumberSpeller.h"

#include <algorithm>
#include <limits>

namespace vz {

using namespace Qt::StringLiterals;
using detail::isRegexSpace;
using detail::NormalizerPatterns;
using detail::PassText;
using detail::prepareBuffer;
using detail::replacingMatches;

namespace {

// Placeholders start with the product's upper-case name so that they read as one all-letter word to
// every number rule.
QString placeholderStem()
{
    return QString(ProductIdentity::environmentVariablePrefix) + u"PROTECTEDTOKEN"_s;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char32_t firstScalar(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

bool isLetterOrNumber(char32_t c)
{
    const auto cat = QChar::category(c);
    return (cat >= QChar::Letter_Uppercase && cat <= QChar::Letter_Other) ||
           (cat >= QChar::Number_DecimalDigit && cat <= QChar::Number_Other);
}

} // namespace

SpeechTextNormalizerPrivate::LanguageMode SpeechTextNormalizerPrivate::languageMode(QStringView languageCode)
{
    if (languageCode.isEmpty())
        return LanguageMode::english;
    const qsizetype dash = languageCode.indexOf(u'-');
    const QStringView first = dash < 0 ? languageCode : languageCode.left(dash);
    if (first.toString().toLower() == u"en")
        return LanguageMode::english;
    if (SpeechTextLocalization::hasLocalizedVerbalization(languageCode))
        return LanguageMode::localized;
    return LanguageMode::other;
}

namespace {

// The two buffers the passes write into, kept on each thread from one normalisation to the next: pages
// freshly mapped for a large text cost more than all the copying done in them.
struct Scratch {
    QString first, second;
};
thread_local Scratch t_scratch;
// Beyond this many code units a buffer is given back rather than kept.
constexpr qsizetype kKeptCapacity = qsizetype(1) << 21;

void keep(QString& slot, QString buffer)
{
    if (buffer.isDetached() && buffer.capacity() <= kKeptCapacity)
        slot = std::move(buffer);
}

} // namespace

QString SpeechTextNormalizerPrivate::normalize(const QString& input, QStringView languageCode)
{
    const LanguageMode mode = languageMode(languageCode);
    // A nested call (none today) would find the slots empty and allocate its own.
    QString prepared = std::exchange(t_scratch.first, {});
    QString spare = std::exchange(t_scratch.second, {});
    normalizeScalars(input, prepared);
    if (QString removed = removingSquareBrackets(prepared); removed.constData() != prepared.constData())
        prepared = std::move(removed);
    std::vector<ProtectedToken> tokens;
    if (protectingLiteralTokens(prepared, &tokens, spare))
        std::swap(prepared, spare);
    PassText text(replacingTypographicQuotes(std::move(prepared)), std::move(spare));

    const auto finish = [&] {
        QString result = restoringProtectedTokens(text.text(), tokens);
        // The result is the caller's; the buffers stay here.
        result.detach();
        keep(t_scratch.first, text.take());
        keep(t_scratch.second, text.takeSpare());
        return result;
    };

    if (mode == LanguageMode::other) {
        collapsingSpacingAroundPunctuation(text);
        return finish();
    }

    words.setLocalization(SpeechTextLocalization::localization(languageCode));
    web.normalizeURLs(text);
    web.normalizeEmailAddresses(text);
    web.normalizeCommandLineFlags(text);
    web.normalizeMentions(text);
    web.normalizePhoneNumbers(text);
    web.normalizeSlashDates(text);
    web.normalizeMonthNameDates(text);
    web.normalizeContextualYears(text);
    web.normalizeMeridiemClockRanges(text);
    web.normalizeMeridiemHourRanges(text);
    web.normalizeClockRanges(text);
    web.normalizeMeridiemHours(text);
    web.normalizeMeridiemClockTimes(text);
    numbers.normalizeDimensions(text);
    money.normalizeCurrencyCodes(text);
    numbers.normalizeRanges(text);
    numbers.normalizeFractions(text);
    money.normalizeCurrencyAmounts(text);
    numbers.normalizePercents(text);
    numbers.normalizeDegrees(text);
    numbers.normalizeUnitQuantities(text);
    numbers.normalizeOrdinals(text);
    numbers.normalizeChapterNumbers(text);
    numbers.normalizeLeadingDotDecimals(text);
    numbers.normalizeDecimals(text);
    if (mode == LanguageMode::english)
        numbers.normalizeGroupedIntegers(text);
    else
        spellLocaleNumbers(text, languageCode);
    if (terminatingListItems(text.text(), text.spare()))
        text.adoptSpare();
    collapsingSpacingAroundPunctuation(text);
    return finish();
}

SpeechTextNormalizerPrivate::ScalarDisposition SpeechTextNormalizerPrivate::scalarDisposition(char32_t c)
{
    const auto cat = QChar::category(c);
    if (cat == QChar::Separator_Space)
        return ScalarDisposition::space;
    if (cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
        return ScalarDisposition::newline;
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85)
        return ScalarDisposition::newline;
    if (c == 0x09)
        return ScalarDisposition::space;
    if (c <= 0x08 || (c >= 0x0E && c <= 0x1F) || (c >= 0x7F && c <= 0x84) || (c >= 0x86 && c <= 0x9F))
        return ScalarDisposition::drop;
    if (c == 0x200B || c == 0x2060 || c == 0xFEFF || c == 0xFFFC || c == 0xFFFD)
        return ScalarDisposition::space;
    if (c == 0x00AD || c == 0x034F || c == 0x061C)
        return ScalarDisposition::drop;
    if ((c >= 0x200C && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
        return ScalarDisposition::drop;
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c >= 0xE0000 && c <= 0xE007F) ||
        (c >= 0xE0100 && c <= 0xE01EF))
        return ScalarDisposition::drop;
    if ((c & 0xFFFF) == 0xFFFE || (c & 0xFFFF) == 0xFFFF)
        return ScalarDisposition::drop;
    return ScalarDisposition::keep;
}

QString SpeechTextNormalizerPrivate::normalizeScalars(const QString& text)
{
    QString out;
    normalizeScalars(text, out);
    return out;
}

void SpeechTextNormalizerPrivate::normalizeScalars(const QString& text, QString& out)
{
    // No scalar grows: the result fits in the input's size.
    const qsizetype n = text.size();
    prepareBuffer(out, n);
    const QChar* from = text.constData();
    QChar* to = out.data();
    for (qsizetype i = 0; i < n;) {
        const QChar u = from[i];
        // Printable ASCII and line feeds are kept; they are nearly all of most texts.
        if ((u.unicode() >= 0x20 && u.unicode() < 0x7F) || u == u'\n') {
            *to++ = u;
            ++i;
            continue;
        }
        if (u == u'\r' && i + 1 < n && from[i + 1] == u'\n') {
            *to++ = u'\n';
            i += 2;
            continue;
        }
        char32_t scalar = u.unicode();
        int width = 1;
        if (u.isHighSurrogate() && i + 1 < n && from[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(u, from[i + 1]);
            width = 2;
        } else if (u.isSurrogate()) {
            // A lone surrogate is no scalar; it reads as the replacement character does.
            scalar = 0xFFFD;
        }
        switch (scalarDisposition(scalar)) {
        case ScalarDisposition::keep:
            to = std::copy(from + i, from + i + width, to);
            break;
        case ScalarDisposition::drop:
            break;
        case ScalarDisposition::space:
            *to++ = u' ';
            break;
        case ScalarDisposition::newline:
            *to++ = u'\n';
            break;
        }
        i += width;
    }
    out.truncate(to - out.constData());
}

QString SpeechTextNormalizerPrivate::removingSquareBrackets(const QString& text)
{
    if (!text.contains(u'[') && !text.contains(u']'))
        return text;
    const auto clusters = unicode::graphemeClusters(text);
    const auto isBracket = [&](const unicode::Range& r) {
        return r.length == 1 && (text[r.location] == u'[' || text[r.location] == u']');
    };
    // Whether the first non-bracket character after each cluster is a letter or a number, found from the
    // end once so that long bracket runs stay linear.
    std::vector<bool> nextIsLetterOrNumber(clusters.size() + 1, false);
    for (size_t i = clusters.size(); i-- > 0;) {
        if (isBracket(clusters[i]))
            nextIsLetterOrNumber[i] = nextIsLetterOrNumber[i + 1];
        else
            nextIsLetterOrNumber[i] = isLetterOrNumber(
                firstScalar(QStringView(text).mid(clusters[i].location, clusters[i].length)));
    }
    QString out;
    out.reserve(text.size());
    qsizetype lastClusterStart = -1;
    for (size_t i = 0; i < clusters.size(); ++i) {
        const auto& r = clusters[i];
        if (!isBracket(r)) {
            lastClusterStart = out.size();
            out.append(QStringView(text).mid(r.location, r.length));
            continue;
        }
        if (out.isEmpty() || !nextIsLetterOrNumber[i + 1])
            continue;
        if (unicode::isWhitespace(firstScalar(QStringView(out).mid(lastClusterStart))))
            continue;
        lastClusterStart = out.size();
        out.append(u' ');
    }
    return out;
}

QString SpeechTextNormalizerPrivate::protectingLiteralTokens(const QString& text,
                                                             std::vector<ProtectedToken>* tokens)
{
    QString out;
    return protectingLiteralTokens(text, tokens, out) ? out : text;
}

bool SpeechTextNormalizerPrivate::protectingLiteralTokens(const QString& text,
                                                          std::vector<ProtectedToken>* tokens, QString& out)
{
    const auto& p = NormalizerPatterns::shared();
    // Shaped like a match, so that spliceMatches swaps it for its placeholder.
    struct Candidate {
        unicode::Range span;
        unicode::Range range() const { return span; }
    };
    std::vector<Candidate> candidates;
    if (text.contains(u'`')) {
        for (const auto& m : p.codeSpan.matches(text))
            candidates.push_back({m.range()});
    }
    // \b(?=[A-Za-z0-9.-]*[0-9])(?=[A-Za-z0-9.-]*[A-Za-z])[A-Za-z0-9]+(?:-[A-Za-z0-9.]+){2,}\b
    // The two look-aheads scan to the end of the run of identifier characters from every word start,
    // which is quadratic on long runs. Both only weaken towards the end of a run, so a match of the body
    // whose start fails them is followed in that run only by matches that fail them too; testing them per
    // body match with the runs measured once gives the same matches in linear time.
    if (text.count(u'-') >= 2) {
        const auto bodyMatches = p.hyphenatedIdentifierBody.matches(text);
        if (!bodyMatches.empty()) {
            const qsizetype n = text.size();
            const auto inRun = [](QChar c) {
                return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'-';
            };
            // The nearest digit (letter) at or after a start, or the end of its run: found by pointers that
            // only move forward, since the matches come in text order.
            const auto nearest = [&](qsizetype from, qsizetype& at, bool (*wanted)(QChar)) {
                if (at < from)
                    at = from;
                while (at < n && inRun(text[at]) && !wanted(text[at]))
                    ++at;
                return at < n && inRun(text[at]) && wanted(text[at]);
            };
            qsizetype digitAt = 0, letterAt = 0;
            for (const auto& m : bodyMatches) {
                const qsizetype s = m.range().location;
                if (nearest(s, digitAt, isAsciiDigit) && nearest(s, letterAt, isAsciiLetter))
                    candidates.push_back({m.range()});
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.span.location != b.span.location ? a.span.location < b.span.location
                                                  : a.span.length > b.span.length;
    });
    std::vector<Candidate> accepted;
    for (const auto& c : candidates) {
        // Accepted spans are disjoint and sorted, so only the last one can reach this candidate.
        const bool overlaps = !accepted.empty() && c.span.location < accepted.back().span.end();
        if (!overlaps)
            accepted.push_back(c);
    }
    if (tokens)
        tokens->clear();
    if (accepted.empty())
        return false;
    // Numbered in text order, listed from the last to the first, as they are replaced.
    const QString stem = placeholderStem();
    std::vector<QString> placeholders(accepted.size());
    for (size_t i = 0; i < accepted.size(); ++i)
        placeholders[i] = stem + QString::number(i) + u'X';
    if (tokens) {
        for (size_t i = accepted.size(); i-- > 0;)
            tokens->push_back(
                {placeholders[i], text.mid(accepted[i].span.location, accepted[i].span.length)});
    }
    qsizetype size = text.size();
    for (size_t i = 0; i < accepted.size(); ++i)
        size += placeholders[i].size() - accepted[i].span.length;
    prepareBuffer(out, size);
    detail::spliceMatches(text.constData(), text.size(), accepted, placeholders, out.data());
    return true;
}

QString SpeechTextNormalizerPrivate::restoringProtectedTokens(QString text,
                                                              const std::vector<ProtectedToken>& tokens)
{
    if (tokens.empty())
        return text;
    const QString stem = placeholderStem();
    const bool nested = std::any_of(tokens.begin(), tokens.end(),
                                    [&](const ProtectedToken& t) { return t.protectedText.contains(stem); });
    if (nested) {
        // A restored text that holds a placeholder itself: replace one token after the other, in list
        // order, exactly as the tokens were listed.
        for (const auto& token : tokens)
            text.replace(token.placeholder, token.protectedText);
        return text;
    }
    // Otherwise one scan gives the same text: every placeholder occurrence of a listed token is replaced.
    QHash<QString, const QString*> byPlaceholder;
    for (const auto& token : tokens)
        byPlaceholder.insert(token.placeholder, &token.protectedText);
    // Read only: the text may share its buffer, which must not be copied for reading.
    const QString& in = text;
    QString out;
    out.reserve(in.size());
    qsizetype copied = 0;
    for (qsizetype at = in.indexOf(stem); at >= 0; at = in.indexOf(stem, at + 1)) {
        qsizetype end = at + stem.size();
        while (end < in.size() && isAsciiDigit(in[end]))
            ++end;
        if (end == at + stem.size() || end >= in.size() || in[end] != u'X')
            continue;
        const auto found = byPlaceholder.constFind(in.mid(at, end + 1 - at));
        if (found == byPlaceholder.constEnd())
            continue;
        out.append(QStringView(in).mid(copied, at - copied));
        out.append(**found);
        copied = end + 1;
        at = end;
    }
    out.append(QStringView(in).mid(copied));
    return out;
}

QString SpeechTextNormalizerPrivate::replacingTypographicQuotes(QString text)
{
    text.replace(QChar(0x201C), u'"');
    text.replace(QChar(0x201D), u'"');
    text.replace(QChar(0x2018), u'\'');
    text.replace(QChar(0x2019), u'\'');
    return text;
}

QString SpeechTextNormalizerPrivate::spellLocaleNumbers(const QString& text, QStringView languageCode) const
{
    return detail::onOwnText(text, [&](PassText& t) { spellLocaleNumbers(t, languageCode); });
}

void SpeechTextNormalizerPrivate::spellLocaleNumbers(PassText& text, QStringView languageCode) const
{
    const auto locale = VoiceNumberSpeller::localeIdentifier(languageCode);
    if (!locale)
        return;
    text.replace(NormalizerPatterns::shared().localeNumber, [&](const TextMatch& m, const QString& input) {
        const QString number = m.captured(input);
        return VoiceNumberSpeller::words(number, *locale).value_or(number);
    });
}

bool SpeechTextNormalizerPrivate::endsWithTerminalPunctuation(QStringView line)
{
    const QString trimmed = line.trimmed().toString();
    qsizetype i = trimmed.size() - 1;
    while (i >= 0 && QStringView(u"\")]}'").contains(trimmed[i]))
        --i;
    return i >= 0 && QStringView(u".!?:;").contains(trimmed[i]);
}

namespace {

// Whether the item pattern can match the line at all: after its leading white space (and, to be sure,
// any ASCII control character) an item starts with a digit, "•" or "-". Most lines are prose and are passed
// over without running the pattern.
bool mayBeListItem(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (isRegexSpace(line[i]) || line[i].unicode() < 0x20))
        ++i;
    if (i == line.size())
        return false;
    const char16_t c = line[i].unicode();
    return c == u'-' || (c >= u'0' && c <= u'9') || c >= 0x80;
}

} // namespace

QString SpeechTextNormalizerPrivate::terminatingListItems(const QString& text)
{
    QString out;
    if (!terminatingListItems(text, out))
        return text;
    return out;
}

bool SpeechTextNormalizerPrivate::terminatingListItems(const QString& text, QString& out)
{
    QString normalized = text;
    const bool lineBreaksChanged = normalized.contains(u'\r');
    if (lineBreaksChanged) {
        normalized.replace(u"\r\n"_s, u"\n"_s);
        normalized.replace(u'\r', u'\n');
    }
    const auto& itemPattern = NormalizerPatterns::shared().listItem;
    // The ends of the lines that take a period, in text order.
    std::vector<qsizetype> periodsAt;
    const qsizetype n = normalized.size();
    for (qsizetype start = 0; start <= n;) {
        qsizetype end = normalized.indexOf(u'\n', start);
        if (end < 0)
            end = n;
        const QStringView line = QStringView(normalized).mid(start, end - start);
        if (mayBeListItem(line)) {
            // Trailing white space never decides the item pattern (".+\S\s*$"), but backtracking over
            // it is quadratic; the pattern runs on the line without it.
            qsizetype coreEnd = line.size();
            while (coreEnd > 0 && isRegexSpace(line[coreEnd - 1]))
                --coreEnd;
            if (itemPattern.contains(line.left(coreEnd).toString()) && !endsWithTerminalPunctuation(line))
                periodsAt.push_back(end);
        }
        start = end + 1;
    }
    if (periodsAt.empty()) {
        if (lineBreaksChanged)
            out = normalized;
        return lineBreaksChanged;
    }
    prepareBuffer(out, n + qsizetype(periodsAt.size()));
    const QChar* from = normalized.constData();
    QChar* to = out.data();
    qsizetype copied = 0;
    for (qsizetype at : periodsAt) {
        to = std::copy(from + copied, from + at, to);
        *to++ = u'.';
        copied = at;
    }
    std::copy(from + copied, from + n, to);
    return true;
}

QString SpeechTextNormalizerPrivate::collapsingSpacingAroundPunctuation(const QString& text)
{
    return detail::onOwnText(text, [](PassText& t) { collapsingSpacingAroundPunctuation(t); });
}

void SpeechTextNormalizerPrivate::collapsingSpacingAroundPunctuation(PassText& text)
{
    const auto& p = NormalizerPatterns::shared();
    text.replace(p.spaceRuns, [](const TextMatch&, const QString&) { return u" "_s; });
    text.replace(p.spaceBeforePeriod, [](const TextMatch&, const QString&) { return u"."_s; });
    text.replace(p.spaceBeforeComma, [](const TextMatch&, const QString&) { return u","_s; });
}

} // namespace vz

// ---- The public object: the pipeline runs in the private part.

namespace vz {

SpeechTextNormalizer::SpeechTextNormalizer() : d(std::make_unique<SpeechTextNormalizerPrivate>()) {}
SpeechTextNormalizer::~SpeechTextNormalizer() = default;
SpeechTextNormalizer::SpeechTextNormalizer(SpeechTextNormalizer&&) noexcept = default;
SpeechTextNormalizer& SpeechTextNormalizer::operator=(SpeechTextNormalizer&&) noexcept = default;

QString SpeechTextNormalizer::normalize(const QString& text, QStringView languageCode)
{
    return d->normalize(text, languageCode);
}

SpeechTextNormalizer::LanguageMode SpeechTextNormalizer::languageMode(QStringView languageCode)
{
    return SpeechTextNormalizerPrivate::languageMode(languageCode);
}

QString SpeechTextNormalizer::normalizeScalars(const QString& text)
{
    return SpeechTextNormalizerPrivate::normalizeScalars(text);
}

SpeechTextNormalizer::ScalarDisposition SpeechTextNormalizer::scalarDisposition(char32_t scalar)
{
    return SpeechTextNormalizerPrivate::scalarDisposition(scalar);
}

} // namespace vz
