/*
 * Converts tags to and from their names through one table indexed by the enum's numeric value, so
 * table and enum must keep the same order.
 */
#include "platform/nlp/NLTag.h"

#include <array>

namespace vz::nlp {

namespace {
constexpr std::array<const char*, 31> kNames = {
    "Word",
    "Punctuation",
    "Whitespace",
    "Other",
    "Noun",
    "Verb",
    "Adjective",
    "Adverb",
    "Pronoun",
    "Determiner",
    "Particle",
    "Preposition",
    "Number",
    "Conjunction",
    "Interjection",
    "Classifier",
    "Idiom",
    "OtherWord",
    "SentenceTerminator",
    "OpenQuote",
    "CloseQuote",
    "OpenParenthesis",
    "CloseParenthesis",
    "WordJoiner",
    "Dash",
    "OtherPunctuation",
    "ParagraphBreak",
    "OtherWhitespace",
    "PersonalName",
    "PlaceName",
    "OrganizationName",
};
} // namespace

QString tagName(NLTag tag)
{
    // The tag must be a declared enumerator, as it indexes the table directly.
    return QString::fromLatin1(kNames[size_t(tag)]);
}

std::optional<NLTag> tagFromName(const QString& name)
{
    // The match is exact and case-sensitive: "Noun" is found, "noun" gives nullopt.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i]))
            return NLTag(i);
    return std::nullopt;
}

} // namespace vz::nlp
