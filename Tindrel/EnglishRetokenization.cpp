// Splitting tagged tokens into subtokens, phonemes for punctuation, dashes and currency signs,
// and grouping of touching subtokens into compounds.
#include "Tindrel/EnglishG2P.h"

#include "platform/unicode/Unicode.h"

namespace vz::tindrel {

namespace {

// Control runs through retokenize, which takes the tokens in text order and treats one as settled
// once it has an alias or phonemes. Unsettled tokens are cut by the pattern below, and their
// pieces go through a chain of branches where the first match wins. The small predicates above it
// pick the branch. A currency sign is remembered across tokens until a piece that is no number
// clears it, so the order of the input matters.
const unicode::Regex& wordPattern()
{
    // The order of the alternatives matters: the lazy one stops at a change from lower to upper
    // case, so "camelCase" gives "camel" and "Case" before the plain letter run can take it whole.
    // "1,000.5" stays one match, and a minus joins the digits only at the start of the text.
    static const unicode::Regex pattern = unicode::Regex::fromLiteral(
        QStringLiteral("^[''']+|\\p{Lu}(?=\\p{Lu}\\p{Ll})|(?:^-)?(?:\\d?[,.]?\\d)+|[-_]+|[''']{2,}|\\p{L}*?(?"
                       ":[''']\\p{L})*?\\p{Ll}(?=\\p{Lu})"
                       "|\\p{L}+(?:[''']\\p{L})*|[^-_\\p{L}'''\\d]|[''']+$"));
    return pattern;
}

// Plain words ("hello", "World") are one match of the pattern; skip the matcher for them.
bool isPlainWord(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        const bool lower = c >= u'a' && c <= u'z';
        const bool upperFirst = i == 0 && c >= u'A' && c <= u'Z';
        if (!lower && !upperFirst)
            return false;
    }
    return true;
}

// Dash is not listed because retokenize handles it in an earlier branch; an untagged token counts
// as no punctuation.
bool isPunctuationTag(std::optional<NLTag> tag)
{
    if (!tag)
        return false;
    switch (*tag) {
    case NLTag::OpenQuote:
    case NLTag::CloseQuote:
    case NLTag::OpenParenthesis:
    case NLTag::CloseParenthesis:
    case NLTag::Punctuation:
    case NLTag::SentenceTerminator:
    case NLTag::OtherPunctuation:
        return true;
    default:
        return false;
    }
}

const QString& punctuationCharacters()
{
    static const QString chars = QStringLiteral(";:,.!?—…“”„");
    return chars;
}

bool hasNumberChar(const QString& s)
{
    for (const unicode::Scalar& sc : unicode::scalars(s))
        if (QChar::isNumber(sc.value))
            return true;
    return false;
}

bool lastCharacterIsLetter(const QString& s)
{
    if (s.isEmpty())
        return false;
    const std::vector<unicode::Scalar> sc = unicode::scalars(s);
    // The last character's base letter decides; trailing marks belong to it.
    for (auto it = sc.rbegin(); it != sc.rend(); ++it)
        if (!QChar::isMark(it->value))
            return QChar::isLetter(it->value);
    return false;
}

// Quotes as the typographic marks they stand for; other punctuation as the marks the voice knows.
QString punctuationPhonemes(const MToken& token)
{
    if (token.text == u"``")
        return QStringLiteral("\u201C");
    if (token.text == u"\"\"" || token.text == u"''")
        return QStringLiteral("\u201D");
    if (token.tag == NLTag::OpenQuote)
        return QStringLiteral("\u201C");
    if (token.tag == NLTag::CloseQuote)
        return QStringLiteral("\u201D");
    // Marks outside the known set are dropped, so "?!)" gives "?!" and ")" gives an empty string.
    // The caller stores even that as phonemes, which settles the token.
    QString kept;
    for (QChar c : token.text)
        if (punctuationCharacters().contains(c))
            kept += c;
    return kept;
}

// Number characters, decimal points and group commas, starting with a number character.
bool isNumeral(const QString& text)
{
    // "1,000" passes, while ".5" fails because its first character is no number.
    if (text.isEmpty())
        return false;
    const std::vector<unicode::Scalar> sc = unicode::scalars(text);
    bool numeric = QChar::isNumber(sc.front().value);
    for (const unicode::Scalar& c : sc)
        numeric = numeric && (QChar::isNumber(c.value) || c.value == '.' || c.value == ',');
    return numeric;
}

} // namespace

std::vector<EnglishG2P::RetokenizedItem> EnglishG2P::retokenize(const std::vector<MTokenPtr>& tokens)
{
    std::vector<RetokenizedItem> out;
    // Declared outside the loop so that a sign in one token can reach a number in a later one.
    std::optional<QString> currency;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const MTokenPtr& token = tokens[i];
        std::vector<MTokenPtr> subtokens;
        if (token->meta.alias || token->phonemes) {
            // A settled token goes through as the caller's own object, not a copy, so changes to
            // it below are seen by the caller.
            subtokens.push_back(token);
        } else {
            auto makeSub = [&](const QString& text) {
                auto sub = std::make_shared<MToken>(*token);
                sub->text = text;
                // Inner pieces touch each other; the original whitespace goes back on the last
                // piece after the split.
                sub->whitespace.clear();
                sub->meta.is_head = true;
                sub->meta.prespace = false;
                subtokens.push_back(std::move(sub));
            };
            if (isPlainWord(token->text)) {
                makeSub(token->text);
            } else {
                for (const unicode::RegexMatch& m : wordPattern().matches(token->text))
                    makeSub(m.captured(token->text));
            }
        }
        // Empty text matches nothing and leaves no pieces, so the token yields no output.
        if (!subtokens.empty())
            subtokens.back()->whitespace = token->whitespace;

        for (size_t j = 0; j < subtokens.size(); ++j) {
            const MTokenPtr& s = subtokens[j];
            if (!s->meta.alias && !s->phonemes) {
                if (s->tag == NLTag::OtherWord && Lexicon::currencyUnits().contains(s->text)) {
                    currency = s->text;
                    // An empty but present value settles the sign, while its text is carried on to
                    // the number.
                    s->phonemes = QString();
                    s->meta.rating = 4;
                } else if (s->tag == NLTag::Dash || (s->tag == NLTag::Punctuation && s->text == u"\u2013")) {
                    // The default space keeps a hyphen that opens the text from counting as
                    // joining. Between "well" and "known" with no whitespace, a "-" token becomes
                    // a space; in "word - word" it becomes an em dash.
                    QString before = QStringLiteral(" ");
                    if (j > 0)
                        before = subtokens[j - 1]->whitespace;
                    else if (i > 0)
                        before = tokens[i - 1]->whitespace;
                    const bool endsText = j + 1 == subtokens.size() && i + 1 == tokens.size();
                    const bool joining =
                        s->text == u"-" && s->whitespace.isEmpty() && before.isEmpty() && !endsText;
                    s->phonemes = joining ? QStringLiteral(" ") : QStringLiteral("\u2014");
                    s->meta.rating = 3;
                } else if (isPunctuationTag(s->tag) && [&] {
                               // A piece made of the letters a to z alone is left as a word even
                               // if it is tagged as punctuation.
                               for (const unicode::Scalar& sc : unicode::scalars(s->text.toLower()))
                                   if (sc.value < 'a' || sc.value > 'z')
                                       return true;
                               return false;
                           }()) {
                    s->phonemes = punctuationPhonemes(*s);
                    s->meta.rating = 4;
                } else if (!currency) {
                    // "text2speech" splits into "text", "2" and "speech", and the "2" is read as
                    // "to"; so is the one in "face-2-face".
                    if (j > 0 && j + 1 < subtokens.size() && s->text == u"2") {
                        const QString& prev = subtokens[j - 1]->text;
                        const QString& next = subtokens[j + 1]->text;
                        if (lastCharacterIsLetter(prev) || (prev == u"-" && next == u"-"))
                            s->meta.alias = QStringLiteral("to");
                    }
                } else {
                    // The last number of a run takes the currency: in "$ 5 million", with
                    // "million" tagged Number, "5" is passed over and "million" gets the "$".
                    if (hasNumberChar(s->text) || s->tag == NLTag::Number) {
                        if (j + 1 == subtokens.size() &&
                            (i + 1 == tokens.size() || tokens[i + 1]->tag != NLTag::Number))
                            s->meta.currency = currency;
                    } else {
                        currency.reset();
                    }
                }
            }

            if (s->tag == NLTag::OtherWord && isNumeral(s->text))
                s->tag = NLTag::Number;

            // A settled piece stands alone and also ends a group, since the next piece finds an
            // item that is not a compound.
            if (s->meta.alias || s->phonemes) {
                out.push_back({false, {s}});
            } else if (!out.empty() && out.back().compound &&
                       out.back().tokens.back()->whitespace.isEmpty()) {
                s->meta.is_head = false;
                out.back().tokens.push_back(s);
            } else if (s->whitespace.isEmpty()) {
                // Opened as a compound on trial, because the next piece may touch this one.
                out.push_back({true, {s}});
            } else {
                out.push_back({false, {s}});
            }
        }
    }
    // A trial group that nothing joined, such as "Hello" before a settled comma, becomes a plain
    // item again.
    for (RetokenizedItem& item : out)
        if (item.compound && item.tokens.size() == 1)
            item.compound = false;
    return out;
}

} // namespace vz::tindrel
