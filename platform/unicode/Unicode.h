#pragma once
// Unicode services on ICU: regular expressions with UTF-16 ranges, grapheme clusters,
// word and sentence breaks, normalisation and case mapping. A QString is handed to ICU
// as a read-only alias of its UTF-16 buffer, never copied.

#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class UnicodeString;
class RegexPattern;
class Collator;
U_NAMESPACE_END

namespace vz::unicode {

struct Range {
    qsizetype location = 0;
    qsizetype length = 0;
    qsizetype end() const { return location + length; }
    bool operator==(const Range&) const = default;
};

// A read-only ICU string over the QString's buffer; the QString must outlive it.
icu::UnicodeString aliasOf(const QString& text);
QString fromIcu(const icu::UnicodeString& text);

// One match of a Regex. Group ranges are UTF-16 offsets into the searched text;
// a group that did not take part has location -1.
struct RegexMatch {
    std::vector<Range> groups; // group 0 is the whole match
    Range range() const { return groups.front(); }
    bool hasGroup(int i) const { return i < int(groups.size()) && groups[i].location >= 0; }
    QString captured(const QString& text, int i = 0) const;
};

// An ICU regular expression compiled once; matching is const and thread-safe.
class Regex {
public:
    enum Flag : unsigned {
        CaseInsensitive = 1u << 0,
        Multiline = 1u << 1,
        DotAll = 1u << 2,
        Comments = 1u << 3,
        UnicodeWordBoundaries = 1u << 4,
    };

    // Returns nothing for an invalid pattern; the reason goes to *error when given.
    static std::optional<Regex> compile(const QString& pattern, unsigned flags = 0, QString* error = nullptr);
    // For patterns written in the code: an invalid one is a programming error and aborts.
    static Regex fromLiteral(const QString& pattern, unsigned flags = 0);

    std::vector<RegexMatch> matches(const QString& text) const;
    std::optional<RegexMatch> firstMatch(const QString& text, qsizetype from = 0) const;
    bool contains(const QString& text) const { return firstMatch(text).has_value(); }
    bool matchesEntirely(const QString& text) const;
    // Replaces every match, last to first, with the handler's text inserted literally.
    QString replace(const QString& text, const std::function<QString(const RegexMatch&)>& replacement) const;
    // Replaces every match with a template ("$1"), as ICU's replaceAll does.
    QString replaceTemplate(const QString& text, const QString& replacementTemplate) const;
    // As replaceTemplate, for text from outside: nothing when the matching runs past the deadline, so a
    // hostile input cannot hold the thread.
    std::optional<QString> replaceTemplateWithin(const QString& text, const QString& replacementTemplate,
                                                 QDeadlineTimer deadline) const;

    const QString& pattern() const { return m_pattern; }

private:
    Regex() = default;
    std::shared_ptr<const icu::RegexPattern> m_compiled;
    QString m_pattern;
};

// Extended grapheme clusters.
std::vector<Range> graphemeClusters(const QString& text);
qsizetype graphemeCount(const QString& text);
// Word segments (UAX #29) that contain a letter or digit; whitespace and punctuation are skipped.
std::vector<Range> wordRanges(const QString& text, const char* locale = "en_US");
// Sentence segments (UAX #29), each including its trailing whitespace as ICU reports it.
std::vector<Range> sentenceRanges(const QString& text, const char* locale = "en_US");

enum class NormalizationForm { NFC, NFD, NFKC, NFKD };
QString normalized(const QString& text, NormalizationForm form);
bool canonicallyEqual(const QString& a, const QString& b);

// The order in which a file manager sorts names: locale-aware, with runs of digits compared by value
// ("Take 2" before "Take 10"). Holds one ICU collator; not shared between threads.
class LocalizedStandardCollator {
public:
    explicit LocalizedStandardCollator(const char* locale = "");
    ~LocalizedStandardCollator();
    LocalizedStandardCollator(const LocalizedStandardCollator&) = delete;
    LocalizedStandardCollator& operator=(const LocalizedStandardCollator&) = delete;
    // Negative, zero or positive like strcmp.
    int compare(const QString& a, const QString& b) const;

private:
    std::unique_ptr<icu::Collator> m_collator;
};

QString toLower(const QString& text, const char* locale = "");
QString toUpper(const QString& text, const char* locale = "");
QString toTitle(const QString& text, const char* locale = "");

// Unicode properties of one code point.
bool isWhitespace(char32_t c);
bool isLetter(char32_t c);
bool isDigit(char32_t c);
bool isPunctuation(char32_t c);
bool isSymbol(char32_t c);
bool isUppercase(char32_t c);
bool isLowercase(char32_t c);
// General category Cc, Cf, and the marks (Mn, Mc, Me).
bool isControl(char32_t c);
bool isFormat(char32_t c);
bool isMark(char32_t c);
// Letters, marks and numbers of every kind (general categories L*, M* and N*).
bool isAlphanumeric(char32_t c);
// The Emoji_Presentation property: shown as emoji without a variation selector.
bool isEmojiPresentation(char32_t c);

// The text as a layout engine should get it: past the first maximumMarks combining marks on one letter,
// each further mark's code units become U+2060 WORD JOINER (no width, no break, its own cluster), so every
// UTF-16 position stays where it was and no cluster asks the engine to stack thousands of marks, which
// takes it seconds. Text within the bound comes back as it is (shared, not copied).
inline constexpr int displayedMarksPerLetter = 32;
QString withMarksBoundedForLayout(const QString& text, int maximumMarks = displayedMarksPerLetter);

// Unicode scalars of a UTF-16 string, with their UTF-16 offsets. Lone surrogates become U+FFFD.
struct Scalar {
    char32_t value;
    qsizetype offset;
    int width; // 1 or 2 code units
};
std::vector<Scalar> scalars(const QString& text);
// The code point that begins at a UTF-16 offset; a lone surrogate stands for itself.
char32_t codePointAt(const QString& text, qsizetype at);

} // namespace vz::unicode
