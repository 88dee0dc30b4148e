#pragma once
// The tag values of the name-type-or-lexical-class scheme, kept under their platform names
// ("Noun", "Whitespace", "PersonalName" …) so that rules stated on those names read the same here.

#include <QString>
#include <optional>

namespace vz::nlp {

enum class NLTag : unsigned char {
    Word,
    Punctuation,
    Whitespace,
    Other,
    Noun,
    Verb,
    Adjective,
    Adverb,
    Pronoun,
    Determiner,
    Particle,
    Preposition,
    Number,
    Conjunction,
    Interjection,
    Classifier,
    Idiom,
    OtherWord,
    SentenceTerminator,
    OpenQuote,
    CloseQuote,
    OpenParenthesis,
    CloseParenthesis,
    WordJoiner,
    Dash,
    OtherPunctuation,
    ParagraphBreak,
    OtherWhitespace,
    PersonalName,
    PlaceName,
    OrganizationName,
};

QString tagName(NLTag tag);
std::optional<NLTag> tagFromName(const QString& name);

} // namespace vz::nlp
