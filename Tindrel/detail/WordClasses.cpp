/*
 * Maps a tagger's word class plus the word's spelling to one Penn Treebank tag. pennTreebankTag
 * trims the word, makes a lower-case copy, tries punctuation first and then picks a rule by class;
 * nouns, verbs and pronouns have helpers of their own. The helpers look words up in fixed
 * lower-case sets or test suffixes, so the result rests on that one word and takes no account of
 * its neighbours. Nothing is kept between calls except the sets.
 */
#include "Tindrel/detail/WordClasses.h"

namespace vz::tindrel {

// A function-local static is built once, on the first call, even when several threads call, and
// does not depend on the start-up order of other files. Lookups are case-sensitive and the entries
// lower-case, so callers must lower-case a word first.
#define VZ_WORD_SET(name, ...)                                                                               \
    const QSet<QString>& name()                                                                              \
    {                                                                                                        \
        static const QSet<QString> words = {__VA_ARGS__};                                                    \
        return words;                                                                                        \
    }

// All three are in whPronounWords too; the word class decides between WDT and WP.
VZ_WORD_SET(whDeterminerWords, "which", "whatever", "whichever")
VZ_WORD_SET(whPronounWords, "who", "whom", "whose", "whoever", "whomever", "what", "whatever", "which",
            "whichever")
VZ_WORD_SET(whAdverbWords, "when", "where", "why", "how")
VZ_WORD_SET(possessivePronounWords, "my", "your", "his", "her", "its", "our", "their")
VZ_WORD_SET(beVerbForms, "am", "is", "are", "was", "were", "be", "been", "being")
VZ_WORD_SET(doVerbForms, "do", "does", "did")
VZ_WORD_SET(haveVerbForms, "have", "has", "had")
VZ_WORD_SET(subordinatingConjunctionWords, "because", "although", "though", "if", "while", "when", "whenever",
            "before", "after", "since", "unless", "until", "that", "whether", "as")
VZ_WORD_SET(personalPronounWords, "i", "me", "my", "mine", "myself", "you", "your", "yours", "yourself",
            "yourselves", "he", "him", "his", "himself", "she", "her", "hers", "herself", "it", "its",
            "itself", "we", "us", "our", "ours", "ourselves", "they", "them", "their", "theirs", "themselves")

#undef VZ_WORD_SET

bool isNamedEntityTag(std::optional<NLTag> tag)
{
    // An empty optional never equals a value, so an untagged word gives false without a check of
    // its own.
    return tag == NLTag::PersonalName || tag == NLTag::OrganizationName || tag == NLTag::PlaceName;
}

namespace {

bool ends(const QString& s, const char* suffix)
{
    return s.endsWith(QLatin1String(suffix));
}

// Expects trimmed text; nullopt sends the caller on to the rules by word class.
std::optional<QString> punctuationPennTag(NLTag tag, const QString& w)
{
    if (tag == NLTag::Punctuation || tag == NLTag::SentenceTerminator || tag == NLTag::OtherPunctuation) {
        if (w == u",")
            return QStringLiteral(",");
        if (w == u"." || w == u"!" || w == u"?")
            return QStringLiteral(".");
        if (w == u":" || w == u";")
            return QStringLiteral(":");
        // A straight quote that comes as general punctuation counts as opening; it takes the
        // CloseQuote class to make it closing.
        if (w == kOpeningQuoteTag || w == u"\u201C" || w == u"\u201E" || w == u"\"")
            return kOpeningQuoteTag;
        if (w == kClosingQuoteTag || w == u"\u201D")
            return kClosingQuoteTag;
        if (w == u"(" || w == u"[" || w == u"{")
            return QStringLiteral("(");
        if (w == u")" || w == u"]" || w == u"}")
            return QStringLiteral(")");
        if (w == u"$")
            return QStringLiteral("$");
        if (w == u"#")
            return QStringLiteral("#");
        if (w == u"-" || w == u"\u2013" || w == u"\u2014")
            return QStringLiteral(":");
        // An unlisted mark such as "…" has no case in the caller's switch either, so it ends as
        // XX.
        return std::nullopt;
    }
    switch (tag) {
    case NLTag::OpenQuote:
        return kOpeningQuoteTag;
    case NLTag::CloseQuote:
        return kClosingQuoteTag;
    case NLTag::OpenParenthesis:
        return QStringLiteral("(");
    case NLTag::CloseParenthesis:
        return QStringLiteral(")");
    default:
        return std::nullopt;
    }
}

QString nounPennTag(const QString& w, const QString& l)
{
    // Guards w.at(0) below, which needs at least one character.
    if (w.isEmpty())
        return QStringLiteral("NN");
    // A capital outside the basic plane takes two UTF-16 units, and the first alone is not upper
    // case, so the whole code point is decoded.
    const bool c = w.at(0).isUpper() ||
                   (w.at(0).isHighSurrogate() && w.size() > 1 && QChar::isUpper(w.toUcs4().front()));
    // "Cats" gives NNPS and "cats" NNS, while "glass", "is" and "dog's" fail the plural test and
    // stay NN.
    if (l.size() < 3 || !ends(l, "s") || ends(l, "ss") || ends(l, "'s") || l.endsWith(u"\u2019s"))
        return c ? QStringLiteral("NNP") : QStringLiteral("NN");
    return c ? QStringLiteral("NNPS") : QStringLiteral("NNS");
}

QString verbPennTag(const QString& l)
{
    // The fixed forms go before the suffix tests, which would miss "did" and "had" and give VB.
    // "doing" and "having" are in no set and get VBG from their ending.
    if (beVerbForms().contains(l))
        return l == u"being"  ? QStringLiteral("VBG")
               : l == u"been" ? QStringLiteral("VBN")
                              : QStringLiteral("VB");
    if (doVerbForms().contains(l))
        return l == u"does"  ? QStringLiteral("VBZ")
               : l == u"did" ? QStringLiteral("VBD")
                             : QStringLiteral("VB");
    if (haveVerbForms().contains(l))
        return l == u"has"   ? QStringLiteral("VBZ")
               : l == u"had" ? QStringLiteral("VBD")
                             : QStringLiteral("VB");
    // The four endings finish in different letters, so no word matches two of them and their order
    // is free.
    if (ends(l, "ing"))
        return QStringLiteral("VBG");
    if (ends(l, "ed"))
        return QStringLiteral("VBD");
    if (ends(l, "en"))
        return QStringLiteral("VBN");
    if (ends(l, "s"))
        return QStringLiteral("VBZ");
    return QStringLiteral("VB");
}

QString pronounPennTag(const QString& l)
{
    if (l == u"'s" || l == u"\u2019s")
        return QStringLiteral("POS");
    if (whPronounWords().contains(l))
        return l == u"whose" ? QStringLiteral("WP$") : QStringLiteral("WP");
    // "mine" and "hers" are not in this set and give PRP.
    if (possessivePronounWords().contains(l))
        return QStringLiteral("PRP$");
    return QStringLiteral("PRP");
}

} // namespace

QString pennTreebankTag(std::optional<NLTag> tag, const std::optional<QString>& word)
{
    // A missing word becomes empty text, so the class alone decides: a determiner gives DT, a noun
    // NN.
    const QString w = word ? word->trimmed() : QString();
    const QString l = w.toLower();
    if (!tag)
        return QStringLiteral("XX");
    if (auto p = punctuationPennTag(*tag, w))
        return *p;
    switch (*tag) {
    case NLTag::Noun:
        return nounPennTag(w, l);
    case NLTag::Verb:
        return verbPennTag(l);
    case NLTag::Adjective:
        return ends(l, "er")    ? QStringLiteral("JJR")
               : ends(l, "est") ? QStringLiteral("JJS")
                                : QStringLiteral("JJ");
    case NLTag::Adverb:
        if (whAdverbWords().contains(l))
            return QStringLiteral("WRB");
        return ends(l, "er")    ? QStringLiteral("RBR")
               : ends(l, "est") ? QStringLiteral("RBS")
                                : QStringLiteral("RB");
    case NLTag::Pronoun:
        return pronounPennTag(l);
    case NLTag::Determiner:
        return whDeterminerWords().contains(l) ? QStringLiteral("WDT") : QStringLiteral("DT");
    case NLTag::Preposition:
        return l == u"to" ? QStringLiteral("TO") : QStringLiteral("IN");
    case NLTag::Conjunction:
        return subordinatingConjunctionWords().contains(l) ? QStringLiteral("IN") : QStringLiteral("CC");
    case NLTag::Number:
        return QStringLiteral("CD");
    case NLTag::Interjection:
        return QStringLiteral("UH");
    case NLTag::Particle:
        return l == u"to" ? QStringLiteral("TO") : QStringLiteral("RP");
    case NLTag::Word:
    case NLTag::OtherWord:
    case NLTag::Classifier:
    case NLTag::Idiom:
    case NLTag::Dash:
        return QStringLiteral("FW");
    // A recognised name is NNP even with a plural ending; NNPS can come only from the plain noun
    // rule.
    case NLTag::PersonalName:
    case NLTag::OrganizationName:
    case NLTag::PlaceName:
        return QStringLiteral("NNP");
    default:
        return QStringLiteral("XX");
    }
}

} // namespace vz::tindrel
