// Right-to-left resolution of words with their right context, the fallback chain for words the
// lexicon lacks, merging of compounds and stress balancing inside them.
#include "Tindrel/EnglishG2P.h"

#include "Tindrel/detail/StressMarks.h"
#include "platform/unicode/Unicode.h"

#include <algorithm>
#include <set>

namespace vz::tindrel {

namespace {

// Quotes are left out, so tokenContext looks past them to the sound that follows.
const QString& nonQuotePunctuation()
{
    static const QString s = QStringLiteral(";:,.!?—…");
    return s;
}
const QString& vowelPhonemes()
{
    static const QString s = QStringLiteral("AIOQWYaiuæɑɒɔəɛɜɪʊʌᵻ");
    return s;
}
// Includes ɾ, which phonemize rewrites only after resolution is finished.
const QString& consonantPhonemes()
{
    static const QString s = QStringLiteral("bdfhjklmnpstvwzðŋɡɹɾʃʒʤʧθ");
    return s;
}
// Characters that may stay silent inside a compound and do not count as a kind of their own when
// resolveTokens decides on spacing.
const QString& junkCharacters()
{
    static const QString s = QStringLiteral("',-._‘’/");
    return s;
}
const QString& doubleWeightPhonemes()
{
    static const QString s = QStringLiteral("AIOQWYʤʧ");
    return s;
}

// Also true for empty text.
bool allJunk(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return junkCharacters().contains(c); });
}

// Whitespace between the tokens is kept, but not that after the last one, which mergeTokens stores
// separately.
QString joinedText(const std::vector<MTokenPtr>& tokens)
{
    QString text;
    for (size_t i = 0; i < tokens.size(); ++i) {
        text += tokens[i]->text;
        if (i + 1 < tokens.size())
            text += tokens[i]->whitespace;
    }
    return text;
}

// Bounds of a run looked up as one word: longer than any word the lexicon can read.
constexpr qsizetype kMaxCandidateLength = 64;
// Together with the length bound this leaves at most eight runs to look up for each right end.
constexpr size_t kMaxCandidateTokens = 8;

// Tests only that upper-casing changes nothing, so digits and punctuation pass too; fallbackWord
// adds its own check for letters.
bool isUpperAsciiWord(const QString& w)
{
    return !w.isEmpty() && w == w.toUpper();
}

} // namespace

// "XMLParser" gives "XML" and "Parser": the first alternative leaves the last capital to the word
// it starts. "NASA" stays whole through the second one.
QStringList EnglishG2P::splitCapitalRuns(const QString& word)
{
    static const unicode::Regex pattern =
        unicode::Regex::fromLiteral(QStringLiteral("[A-Z]{2,}(?=[A-Z][a-z])|[A-Z]{2,}$|[A-Z][a-z]*|[a-z]+"));
    QStringList parts;
    for (const unicode::RegexMatch& m : pattern.matches(word))
        parts << m.captured(word);
    // Text without ASCII letters matches nothing and is returned as it is, so the list is never
    // empty.
    if (parts.isEmpty())
        parts << word;
    return parts;
}

// Tries the sources from surest to least sure and returns a rating with the phonemes: 3 for the
// dictionary, 1 for unk, and 2 for the model or for spelling out when the lexicon gives no rating.
std::pair<QString, int> EnglishG2P::fallbackWord(const QString& w) const
{
    if (auto p = m_lexicon->dictionaryPhonemes(w))
        return {*p, 3};
    // Short words in capitals are spelled out before the neural model is asked, because the model
    // gets the word in lower case and could not tell "US" from "us".
    const bool shortCapitals = unicode::graphemeCount(w) <= 4 && isUpperAsciiWord(w) &&
                               std::all_of(w.begin(), w.end(), [](QChar c) { return c.isLetter(); });
    if (shortCapitals) {
        const Reading r = m_lexicon->spelledOutPhonemes(w);
        if (r.phonemes)
            return {*r.phonemes, r.rating.value_or(2)};
    }
    if (m_bart)
        if (auto p = m_bart->predict(w.toLower(), 1, 0.0, true))
            return {*p, 2};
    // Reached by words the model returned nothing for, and by all that got this far when there is
    // no model.
    const Reading r = m_lexicon->spelledOutPhonemes(w);
    if (r.phonemes)
        return {*r.phonemes, r.rating.value_or(2)};
    return {unk, 1};
}

std::pair<QString, int> EnglishG2P::fallback(const MToken& token) const
{
    const QStringList parts = splitCapitalRuns(token.text);
    // With fewer than two parts the token's own text is used, not the part, which may lack
    // characters the pattern does not match.
    if (parts.size() < 2)
        return fallbackWord(token.text);
    QStringList phonemes;
    // The least certain part decides the rating of the whole word.
    int rating = INT_MAX;
    for (const QString& part : parts) {
        const auto [p, r] = fallbackWord(part);
        phonemes << p;
        rating = std::min(rating, r);
    }
    return {phonemes.join(QLatin1Char(' ')), rating};
}

// Works in two modes. Without unk it builds a candidate for lookup and leaves the phonemes unset;
// with unk it assembles the final phonemes. The tokens must not be empty, since the first and last
// are read at once.
MTokenPtr EnglishG2P::mergeTokens(const std::vector<MTokenPtr>& tokens, const std::optional<QString>& unk)
{
    auto merged = std::make_shared<MToken>();
    const MToken& first = *tokens.front();
    const MToken& last = *tokens.back();
    merged->text = joinedText(tokens);
    merged->tokenRange = {first.tokenRange.location, last.tokenRange.end() - first.tokenRange.location};

    // The tag comes from the token with the most characters, capitals counting double: "US" scores
    // 4 and beats "dog" with 3. On a tie the earlier token wins.
    int bestScore = -1;
    for (const MTokenPtr& t : tokens) {
        int score = 0;
        for (const unicode::Scalar& s : unicode::scalars(t->text))
            score += QChar::toLower(s.value) == s.value ? 1 : 2;
        if (score > bestScore) {
            bestScore = score;
            merged->tag = t->tag;
            merged->fineTag = t->fineTag;
        }
    }
    // A homograph's reading holds for the word it is part of ("the suspect's car").
    for (const MTokenPtr& t : tokens)
        if (!t->reading.isEmpty()) {
            merged->reading = t->reading;
            break;
        }
    merged->whitespace = last.whitespace;
    if (unk) {
        QString p;
        for (const MTokenPtr& t : tokens) {
            // A space goes in only between sounding parts. Tokens with empty phonemes, such as
            // silent punctuation or those covered by a longer match, add none.
            if (t->meta.prespace && !p.isEmpty() && !p.back().isSpace() && t->phonemes &&
                !t->phonemes->isEmpty())
                p += u' ';
            p += t->phonemes ? *t->phonemes : *unk;
        }
        merged->phonemes = p;
    }
    merged->start_ts = first.start_ts;
    merged->end_ts = last.end_ts;

    merged->meta.is_head = first.meta.is_head;
    merged->meta.prespace = first.meta.prespace;
    std::set<double> stresses;
    std::optional<QString> currency;
    std::set<QChar> flags;
    bool allRated = true;
    int rating = INT_MAX;
    for (const MTokenPtr& t : tokens) {
        if (t->meta.stress)
            stresses.insert(*t->meta.stress);
        if (t->meta.currency && (!currency || *t->meta.currency > *currency))
            currency = t->meta.currency;
        for (QChar c : t->meta.num_flags)
            flags.insert(c);
        // The merged rating is the lowest one, and it is set only if no token lacks a rating.
        if (t->meta.rating)
            rating = std::min(rating, *t->meta.rating);
        else
            allRated = false;
    }
    // Tokens without a stress do not matter here, but two different values cancel each other and
    // the merged token gets none.
    if (stresses.size() == 1)
        merged->meta.stress = *stresses.begin();
    merged->meta.currency = currency;
    // The set removes duplicates and puts the flags in character order.
    for (QChar c : flags)
        merged->meta.num_flags += c;
    if (allRated)
        merged->meta.rating = rating;
    return merged;
}

// Characters outside the double-weight list count one, and that includes the stress marks.
int EnglishG2P::stressWeight(const std::optional<QString>& phonemes)
{
    if (!phonemes)
        return 0;
    int weight = 0;
    for (QChar c : *phonemes)
        weight += doubleWeightPhonemes().contains(c) ? 2 : 1;
    return weight;
}

TokenContext EnglishG2P::tokenContext(const TokenContext& context, const std::optional<QString>& phonemes,
                                      const MToken& token)
{
    TokenContext next;
    // The old value is carried over, so a token without any listed sound, such as a silent one,
    // lets the word on its left see past it.
    next.futureVowel = context.futureVowel;
    if (phonemes) {
        // The first listed character decides, since that is the sound the word on the left will
        // meet. Stress marks are in none of the lists and are skipped; punctuation clears the
        // value, as nothing is joined across it.
        for (QChar c : *phonemes) {
            if (nonQuotePunctuation().contains(c)) {
                next.futureVowel.reset();
                break;
            }
            if (vowelPhonemes().contains(c)) {
                next.futureVowel = true;
                break;
            }
            if (consonantPhonemes().contains(c)) {
                next.futureVowel = false;
                break;
            }
        }
    }
    // Unlike futureVowel this is not inherited: it describes only the token directly to the right.
    // "TO" in capitals needs a matching tag as well.
    next.futureTo =
        token.text == u"to" || token.text == u"To" ||
        (token.text == u"TO" && (token.tag == NLTag::Particle || token.tag == NLTag::Preposition));
    return next;
}

void EnglishG2P::resolveTokens(const std::vector<MTokenPtr>& tokens)
{
    const QString text = joinedText(tokens);
    bool spacing = text.contains(u' ') || text.contains(u'/');
    // Mixed kinds of characters are spoken apart: "A4" has a letter and a number and gets spacing,
    // while "don't" has only letters, its apostrophe being skipped.
    if (!spacing) {
        bool letter = false, number = false, other = false;
        for (const unicode::Scalar& s : unicode::scalars(text)) {
            // The range check comes first because narrowing a larger code point to 16 bits could
            // turn it into one of the listed characters.
            if (s.value < 0x10000 && junkCharacters().contains(QChar(char16_t(s.value))))
                continue;
            if (QChar::isLetter(s.value))
                letter = true;
            else if (QChar::isNumber(s.value))
                number = true;
            else
                other = true;
        }
        spacing = int(letter) + int(number) + int(other) > 1;
    }
    for (size_t i = 1; i < tokens.size(); ++i)
        tokens[i]->meta.prespace = spacing;
    // Parts spoken as separate words keep their own stresses.
    if (spacing)
        return;

    struct Entry {
        bool primary;
        int weight;
        size_t position;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const auto& p = tokens[i]->phonemes;
        if (p && !p->isEmpty())
            entries.push_back({p->contains(kPrimaryStress), stressWeight(p), i});
    }
    // After a one-character first part, the second is adjusted whatever the stress count.
    if (entries.size() == 2 && unicode::graphemeCount(tokens[entries[0].position]->text) == 1) {
        auto& p = tokens[entries[1].position]->phonemes;
        p = applyStress(p, -0.5);
        return;
    }
    const size_t primaries =
        size_t(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.primary; }));
    // About half the parts may keep primary stress: one of two, two of three or two of four. Only
    // beyond that is the compound rebalanced.
    if (entries.size() < 2 || primaries <= (entries.size() + 1) / 2)
        return;
    // Parts without primary stress come first, then lighter ones, then earlier ones, so the
    // heaviest stressed parts fall in the half left untouched. Of three stressed parts only the
    // lightest is adjusted.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.primary != b.primary)
            return !a.primary;
        if (a.weight != b.weight)
            return a.weight < b.weight;
        return a.position < b.position;
    });
    for (size_t k = 0; k < entries.size() / 2; ++k) {
        auto& p = tokens[entries[k].position]->phonemes;
        p = applyStress(p, -0.5);
    }
}

// Works from the right end, trying the longest run first and dropping tokens from its left until
// the lexicon knows it. The rest is then handled the same way, with the context of what was just
// found.
void EnglishG2P::resolveCompound(const std::vector<MTokenPtr>& w, TokenContext& context) const
{
    // Runs beyond the bounds are not looked up: without them a long text without spaces
    // ("AbAbAb…") would cost time cubic in its length.
    std::vector<qsizetype> prefix(w.size() + 1, 0);
    // prefix[i] is the length of everything before token i, so the length of a run is one
    // subtraction.
    for (size_t i = 0; i < w.size(); ++i)
        prefix[i + 1] = prefix[i] + w[i]->text.size() + w[i]->whitespace.size();
    // Takes the nearer of the two bounds: with ten one-letter tokens and right at 10, the run
    // starts at token 2.
    auto windowStart = [&](size_t right) {
        const auto it = std::lower_bound(prefix.begin(), prefix.begin() + ptrdiff_t(right),
                                         prefix[right] - kMaxCandidateLength);
        return std::max(size_t(it - prefix.begin()),
                        right > kMaxCandidateTokens ? right - kMaxCandidateTokens : 0);
    };
    size_t right = w.size();
    size_t left = windowStart(right);
    while (left < right) {
        // Phonemes already given, for example by a link, must not be absorbed into a longer match.
        const bool blocked = std::any_of(w.begin() + ptrdiff_t(left), w.begin() + ptrdiff_t(right),
                                         [](const MTokenPtr& t) { return t->meta.alias || t->phonemes; });
        Reading found;
        MTokenPtr candidate;
        if (!blocked) {
            candidate =
                mergeTokens(std::vector<MTokenPtr>(w.begin() + ptrdiff_t(left), w.begin() + ptrdiff_t(right)),
                            std::nullopt);
            found = m_lexicon->phonemes(*candidate, context);
        }
        if (found.phonemes) {
            // The first token carries the sound of the whole run. The others get an empty string
            // rather than none, as mergeTokens would write unk for a missing one.
            w[left]->phonemes = found.phonemes;
            w[left]->meta.rating = found.rating;
            for (size_t k = left + 1; k < right; ++k) {
                w[k]->phonemes = QString();
                w[k]->meta.rating = found.rating;
            }
            context = tokenContext(context, found.phonemes, *candidate);
            right = left;
            left = windowStart(right);
        } else if (left + 1 < right) {
            ++left;
        } else {
            // Not even the last token alone was found, so it is settled here and the search goes
            // on to its left.
            --right;
            const MTokenPtr& t = w[right];
            if (!t->phonemes) {
                if (allJunk(t->text)) {
                    t->phonemes = QString();
                    t->meta.rating = 3;
                } else {
                    // One unreadable token sends the whole compound to the fallback, replacing
                    // pieces already found on its right. With all the sound in the first token
                    // there is no stress left to balance, hence the direct return.
                    const auto [p, r] = fallback(*mergeTokens(w, std::nullopt));
                    w[0]->phonemes = p;
                    w[0]->meta.rating = r;
                    for (size_t k = 1; k < w.size(); ++k) {
                        w[k]->phonemes = QString();
                        w[k]->meta.rating = r;
                    }
                    return;
                }
            }
            left = windowStart(right);
        }
    }
    resolveTokens(w);
}

// Goes from the last item to the first because a reading can depend on the word that follows; the
// last word starts with an empty context.
void EnglishG2P::resolve(std::vector<RetokenizedItem>& items) const
{
    TokenContext context;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->compound) {
            resolveCompound(it->tokens, context);
            continue;
        }
        MToken& t = *it->tokens.front();
        if (!t.phonemes) {
            const Reading r = m_lexicon->phonemes(t, context);
            if (r.phonemes) {
                t.phonemes = r.phonemes;
                t.meta.rating = r.rating;
            }
        }
        // The fallback returns unk at worst, so a single token has phonemes from here on.
        if (!t.phonemes) {
            const auto [p, r] = fallback(t);
            t.phonemes = p;
            t.meta.rating = r;
        }
        context = tokenContext(context, t.phonemes, t);
    }
}

} // namespace vz::tindrel
