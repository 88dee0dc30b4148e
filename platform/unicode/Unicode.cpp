#include "platform/unicode/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vz::unicode {

icu::UnicodeString aliasOf(const QString& text)
{
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString RegexMatch::captured(const QString& text, int i) const
{
    if (!hasGroup(i))
        return {};
    return text.mid(groups[i].location, groups[i].length);
}

static uint32_t icuFlags(unsigned flags)
{
    uint32_t f = 0;
    if (flags & Regex::CaseInsensitive)
        f |= UREGEX_CASE_INSENSITIVE;
    if (flags & Regex::Multiline)
        f |= UREGEX_MULTILINE;
    if (flags & Regex::DotAll)
        f |= UREGEX_DOTALL;
    if (flags & Regex::Comments)
        f |= UREGEX_COMMENTS;
    if (flags & Regex::UnicodeWordBoundaries)
        f |= UREGEX_UWORD;
    return f;
}

std::optional<Regex> Regex::compile(const QString& pattern, unsigned flags, QString* error)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(aliasOf(pattern), icuFlags(flags), parseError, status));
    if (U_FAILURE(status) || !compiled) {
        if (error)
            *error = QStringLiteral("%1 at offset %2")
                         .arg(QString::fromLatin1(u_errorName(status)))
                         .arg(parseError.offset);
        return std::nullopt;
    }
    Regex r;
    r.m_compiled = std::move(compiled);
    r.m_pattern = pattern;
    return r;
}

Regex Regex::fromLiteral(const QString& pattern, unsigned flags)
{
    QString error;
    auto r = compile(pattern, flags, &error);
    if (!r) {
        std::fprintf(stderr, "invalid built-in pattern %s: %s\n", qPrintable(pattern), qPrintable(error));
        std::abort();
    }
    return *r;
}

namespace {
// ICU's matcher keeps a pointer to its input; the alias must stay alive as long as it does.
struct Matching {
    icu::UnicodeString input;
    std::unique_ptr<icu::RegexMatcher> matcher;
    Matching(const icu::RegexPattern& p, const QString& text) : input(aliasOf(text))
    {
        UErrorCode status = U_ZERO_ERROR;
        matcher.reset(p.matcher(input, status));
        if (U_FAILURE(status))
            matcher.reset();
    }
    RegexMatch current() const
    {
        RegexMatch m;
        UErrorCode status = U_ZERO_ERROR;
        int32_t count = matcher->groupCount();
        m.groups.reserve(size_t(count) + 1);
        for (int32_t g = 0; g <= count; ++g) {
            int32_t s = matcher->start(g, status);
            int32_t e = matcher->end(g, status);
            if (U_FAILURE(status) || s < 0)
                m.groups.push_back({-1, 0});
            else
                m.groups.push_back({s, e - s});
        }
        return m;
    }
};
} // namespace

std::vector<RegexMatch> Regex::matches(const QString& text) const
{
    std::vector<RegexMatch> out;
    Matching m(*m_compiled, text);
    if (!m.matcher)
        return out;
    UErrorCode status = U_ZERO_ERROR;
    while (m.matcher->find(status) && U_SUCCESS(status))
        out.push_back(m.current());
    return out;
}

std::optional<RegexMatch> Regex::firstMatch(const QString& text, qsizetype from) const
{
    Matching m(*m_compiled, text);
    if (!m.matcher || from > text.size())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (m.matcher->find(int64_t(from), status) && U_SUCCESS(status))
        return m.current();
    return std::nullopt;
}

bool Regex::matchesEntirely(const QString& text) const
{
    Matching m(*m_compiled, text);
    if (!m.matcher)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    bool ok = m.matcher->matches(status);
    return ok && U_SUCCESS(status);
}

QString Regex::replace(const QString& text,
                       const std::function<QString(const RegexMatch&)>& replacement) const
{
    const auto found = matches(text);
    if (found.empty())
        return text;
    QString out = text;
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        out.replace(it->range().location, it->range().length, replacement(*it));
    return out;
}

QString Regex::replaceTemplate(const QString& text, const QString& replacementTemplate) const
{
    Matching m(*m_compiled, text);
    if (!m.matcher)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = m.matcher->replaceAll(aliasOf(replacementTemplate), status);
    if (U_FAILURE(status))
        return text;
    return fromIcu(result);
}

std::optional<QString> Regex::replaceTemplateWithin(const QString& text, const QString& replacementTemplate,
                                                    QDeadlineTimer deadline) const
{
    Matching m(*m_compiled, text);
    if (!m.matcher)
        return text;
    const qint64 remaining = deadline.remainingTime();
    if (remaining == 0)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts steps of about a millisecond each; one search may use what is left.
    if (!deadline.isForever())
        m.matcher->setTimeLimit(int32_t(std::clamp<qint64>(remaining, 1, 60'000)), status);
    const icu::UnicodeString replacement = aliasOf(replacementTemplate);
    icu::UnicodeString result;
    while (m.matcher->find(status)) {
        if (U_FAILURE(status) || deadline.hasExpired())
            return std::nullopt;
        m.matcher->appendReplacement(result, replacement, status);
        if (U_FAILURE(status))
            return std::nullopt;
    }
    if (U_FAILURE(status))
        return std::nullopt;
    m.matcher->appendTail(result);
    return fromIcu(result);
}

namespace {
std::vector<Range> segments(icu::BreakIterator* it, const QString& text)
{
    std::vector<Range> out;
    if (!it)
        return out;
    icu::UnicodeString s = aliasOf(text);
    it->setText(s);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        out.push_back({start, end - start});
    return out;
}
} // namespace

// Making a character iterator costs far more than running it over a short text: one per thread.
static icu::BreakIterator* characterIterator()
{
    thread_local const std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return it.get();
}

std::vector<Range> graphemeClusters(const QString& text)
{
    return segments(characterIterator(), text);
}

namespace {

// Below U+0300 no character extends or joins a cluster (the first Extend characters are the combining
// diacritics at U+0300; prepended, spacing, joining and regional characters all lie above): between two
// such units there is always a boundary, except inside CR LF.
bool isSimple(char16_t unit)
{
    return unit < 0x300;
}

qsizetype countWithIterator(icu::BreakIterator* it, const char16_t* text, qsizetype length)
{
    icu::UnicodeString s(false, text, int32_t(length));
    it->setText(s);
    qsizetype count = 0;
    it->first();
    while (it->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

} // namespace

qsizetype graphemeCount(const QString& text)
{
    icu::BreakIterator* it = characterIterator();
    if (!it || text.isEmpty())
        return 0;
    // Runs of simple characters count one cluster each without the iterator, which is run over the
    // stretches between them only (with the simple character before a stretch, which it may extend).
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype count = 0;
    for (qsizetype i = 0; i < n;) {
        if (isSimple(p[i]) && (i + 1 == n || isSimple(p[i + 1]))) {
            count += 1;
            i += p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n' ? 2 : 1;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n &&
               !(isSimple(p[end - 1]) && isSimple(p[end]) && !(p[end - 1] == u'\r' && p[end] == u'\n')))
            ++end;
        count += countWithIterator(it, p + i, end - i);
        i = end;
    }
    return count;
}

std::vector<Range> wordRanges(const QString& text, const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createWordInstance(icu::Locale(locale), status));
    std::vector<Range> out;
    if (U_FAILURE(status))
        return out;
    icu::UnicodeString s = aliasOf(text);
    it->setText(s);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        int32_t status = it->getRuleStatus();
        if (status >= UBRK_WORD_NONE_LIMIT)
            out.push_back({start, end - start});
    }
    return out;
}

std::vector<Range> sentenceRanges(const QString& text, const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createSentenceInstance(icu::Locale(locale), status));
    return U_SUCCESS(status) ? segments(it.get(), text) : std::vector<Range>{};
}

QString normalized(const QString& text, NormalizationForm form)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = nullptr;
    switch (form) {
    case NormalizationForm::NFC:
        n = icu::Normalizer2::getNFCInstance(status);
        break;
    case NormalizationForm::NFD:
        n = icu::Normalizer2::getNFDInstance(status);
        break;
    case NormalizationForm::NFKC:
        n = icu::Normalizer2::getNFKCInstance(status);
        break;
    case NormalizationForm::NFKD:
        n = icu::Normalizer2::getNFKDInstance(status);
        break;
    }
    if (U_FAILURE(status) || !n)
        return text;
    icu::UnicodeString result = n->normalize(aliasOf(text), status);
    return U_SUCCESS(status) ? fromIcu(result) : text;
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    return a == b || normalized(a, NormalizationForm::NFD) == normalized(b, NormalizationForm::NFD);
}

QString toLower(const QString& text, const char* locale)
{
    icu::UnicodeString s(aliasOf(text));
    s.toLower(icu::Locale(locale));
    return fromIcu(s);
}

QString toUpper(const QString& text, const char* locale)
{
    icu::UnicodeString s(aliasOf(text));
    s.toUpper(icu::Locale(locale));
    return fromIcu(s);
}

QString toTitle(const QString& text, const char* locale)
{
    icu::UnicodeString s(aliasOf(text));
    s.toTitle(nullptr, icu::Locale(locale));
    return fromIcu(s);
}

// ASCII answers without the property tables: long texts ask these of every character.
bool isWhitespace(char32_t c)
{
    if (c < 0x80)
        return (c >= 0x09 && c <= 0x0D) || c == 0x20;
    return u_isUWhiteSpace(UChar32(c));
}
bool isLetter(char32_t c)
{
    return u_isalpha(UChar32(c));
}
bool isDigit(char32_t c)
{
    return u_isdigit(UChar32(c));
}
bool isControl(char32_t c)
{
    if (c < 0x80)
        return c < 0x20 || c == 0x7F;
    return u_charType(UChar32(c)) == U_CONTROL_CHAR;
}
bool isFormat(char32_t c)
{
    return c >= 0x80 && u_charType(UChar32(c)) == U_FORMAT_CHAR;
}
bool isMark(char32_t c)
{
    if (c < 0x80)
        return false;
    const auto type = u_charType(UChar32(c));
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}
bool isEmojiPresentation(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION);
}
bool isPunctuation(char32_t c)
{
    return u_ispunct(UChar32(c));
}
bool isSymbol(char32_t c)
{
    int8_t t = u_charType(UChar32(c));
    return t == U_MATH_SYMBOL || t == U_CURRENCY_SYMBOL || t == U_MODIFIER_SYMBOL || t == U_OTHER_SYMBOL;
}
bool isUppercase(char32_t c)
{
    return u_isUUppercase(UChar32(c));
}
bool isLowercase(char32_t c)
{
    return u_isULowercase(UChar32(c));
}

std::vector<Scalar> scalars(const QString& text)
{
    std::vector<Scalar> out;
    out.reserve(size_t(text.size()));
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        char16_t u = p[i];
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            out.push_back({QChar::surrogateToUcs4(u, p[i + 1]), i, 2});
            i += 2;
        } else if (QChar::isSurrogate(u)) {
            out.push_back({U'\uFFFD', i, 1});
            ++i;
        } else {
            out.push_back({char32_t(u), i, 1});
            ++i;
        }
    }
    return out;
}

LocalizedStandardCollator::LocalizedStandardCollator(const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    m_collator.reset(icu::Collator::createInstance(icu::Locale(locale), status));
    if (U_FAILURE(status) || !m_collator) {
        status = U_ZERO_ERROR;
        m_collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (m_collator) {
        status = U_ZERO_ERROR;
        m_collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }
}

LocalizedStandardCollator::~LocalizedStandardCollator() = default;

int LocalizedStandardCollator::compare(const QString& a, const QString& b) const
{
    if (!m_collator)
        return QString::compare(a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = m_collator->compare(aliasOf(a), aliasOf(b), status);
    if (U_FAILURE(status))
        return QString::compare(a, b);
    return int(result);
}

} // namespace vz::unicode
