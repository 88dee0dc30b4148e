#include "Tindrel/HomographDisambiguator.h"

#include "platform/core/ExternalFile.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace vz::tindrel {

namespace {

constexpr char kMagic[] = "vevozozu-homographs 1";
// Far above the trained file; a cap only against reading something else by mistake.
constexpr qint64 kMaximumFileBytes = 64 * 1024 * 1024;
// How far the nearest determiner, auxiliary or preposition is looked for, and the neighbourhood
// whose words count whatever their position.
constexpr int kCueReach = 4;
constexpr int kNeighbourhood = 6;

bool isSentenceEnd(const MToken& t)
{
    return t.text == u"." || t.text == u"!" || t.text == u"?" || t.text == u";";
}

const QSet<QString>& auxiliaries()
{
    static const QSet<QString> words = {
        "be",    "am",     "is",    "are",  "was", "were", "been",  "being", "have",   "has",
        "had",   "having", "do",    "does", "did", "will", "would", "shall", "should", "can",
        "could", "may",    "might", "must", "to",  "'s",   "'d",    "'ll",   "'ve",    "not"};
    return words;
}

// Words that set the time of a sentence, wherever they stand in it.
const QSet<QString>& pastCues()
{
    static const QSet<QString> words = {"yesterday", "ago",  "last", "earlier", "previously",
                                        "formerly",  "once", "had",  "was",     "were",
                                        "did",       "been", "then", "already", "later"};
    return words;
}
const QSet<QString>& presentCues()
{
    static const QSet<QString> words = {"will",    "now",    "today", "tomorrow", "currently", "often",
                                        "usually", "always", "can",   "must",     "should",    "may",
                                        "please",  "let",    "is",    "are",      "does",      "do"};
    return words;
}

// Verbs after which an adjective describes the subject ("seems perfect", "became frequent").
const QSet<QString>& linkingVerbs()
{
    static const QSet<QString> words = {
        "be",      "am",       "is",     "are",     "was",      "were",   "been",    "being",   "'s",
        "'re",     "'m",       "seem",   "seems",   "seemed",   "become", "becomes", "became",  "look",
        "looks",   "looked",   "feel",   "feels",   "felt",     "stay",   "stays",   "stayed",  "remain",
        "remains", "remained", "appear", "appears", "appeared", "sound",  "sounds",  "sounded", "grow",
        "grows",   "grew",     "get",    "gets",    "got",      "lay",    "lie",     "lies",    "sat"};
    return words;
}

// Verbs whose object an adjective after it can describe ("keep the piles separate").
const QSet<QString>& complementVerbs()
{
    static const QSet<QString> words = {"keep",     "keeps",     "kept",       "find",    "finds",   "found",
                                        "consider", "considers", "considered", "make",    "makes",   "made",
                                        "leave",    "leaves",    "left",       "deem",    "deemed",  "call",
                                        "called",   "think",     "thought",    "declare", "declared"};
    return words;
}

// Words after which a verb's base form follows ("to record", "so perfect the recipe", "let's
// project", "please separate"), besides the modals among the auxiliaries.
const QSet<QString>& baseFormCues()
{
    static const QSet<QString> words = {"to",    "so",     "please", "let",   "let's", "will",  "would",
                                        "shall", "should", "can",    "could", "may",   "might", "must",
                                        "'ll",   "'d",     "do",     "does",  "did",   "n't",   "not"};
    return words;
}

bool isYear(const QString& w)
{
    if (w.size() != 4 || !std::all_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    const int y = w.toInt();
    return y >= 1000 && y <= 2099;
}

bool isPastVerbTag(const QString& tag)
{
    return tag == u"VBD";
}

// The first and last token of the sentence around a token: it bounds every cue.
std::pair<size_t, size_t> sentenceAround(const std::vector<MTokenPtr>& tokens, size_t at)
{
    size_t first = at;
    while (first > 0 && !isSentenceEnd(*tokens[first - 1]))
        --first;
    size_t last = at;
    while (last + 1 < tokens.size() && !isSentenceEnd(*tokens[last]))
        ++last;
    return {first, last};
}

// A token's word without a possessive ending.
QStringView withoutPossessive(const QString& text)
{
    QStringView v(text);
    if (v.size() > 2 && (v.endsWith(u"'s") || v.endsWith(u"\u2019s")))
        v.chop(2);
    return v;
}

// The part of the sentence that belongs to the token: where the sentence holds the same word again,
// whatever its case and a possessive ending ("the tear in the painting … shed a tear"), the words
// nearer another occurrence are that one's context, not this one's.
std::pair<size_t, size_t> ownContext(const std::vector<MTokenPtr>& tokens, size_t at, size_t first,
                                     size_t last)
{
    const QStringView self = withoutPossessive(tokens[at]->text);
    if (self.isEmpty())
        return {first, last};
    // Every decision looks the sentence through: the length and the first letter tell most tokens
    // apart at once.
    const char16_t initial = self.front().toCaseFolded().unicode();
    const auto same = [&](const QString& text) {
        if ((text.size() != self.size() && text.size() != self.size() + 2) ||
            text.front().toCaseFolded().unicode() != initial)
            return false;
        return withoutPossessive(text).compare(self, Qt::CaseInsensitive) == 0;
    };
    for (size_t i = at; i-- > first;)
        if (same(tokens[i]->text)) {
            first = (i + at) / 2 + 1;
            break;
        }
    for (size_t i = at + 1; i <= last; ++i)
        if (same(tokens[i]->text)) {
            last = (at + i + 1) / 2 - 1;
            break;
        }
    return {first, last};
}

enum class Tense { past, present };

// The tense of a verb whose past and present are spelt alike, from cues the tagger's two words
// of history cannot see: the word before it ("has read", "was read" take the participle; "to
// read", "did not read", "a good read" the base form), a verb it is coordinated with, and time words
// anywhere in the sentence. Nothing when the cues are missing or disagree.
std::optional<Tense> tenseOf(const std::vector<MTokenPtr>& tokens, size_t at)
{
    static const QSet<QString> participleBefore = {"had",   "has", "have", "having", "'ve", "was",
                                                   "were",  "is",  "are",  "'s",     "be",  "been",
                                                   "being", "am",  "get",  "got"};
    static const QSet<QString> baseBefore = {"to",    "do",     "does", "did",   "will", "would",
                                             "shall", "should", "can",  "could", "may",  "might",
                                             "must",  "'ll",    "let",  "please"};
    static const QSet<QString> pastTime = {"yesterday", "ago", "earlier", "previously", "formerly"};
    static const QSet<QString> lastWhat = {"night",  "week",   "month",  "year",   "time",    "summer",
                                           "winter", "spring", "autumn", "season", "century", "decade"};
    static const QSet<QString> presentTime = {"every",  "each",      "usually",  "often",
                                              "always", "sometimes", "now",      "nowadays",
                                              "daily",  "tomorrow",  "generally"};
    const auto [first, last] = sentenceAround(tokens, at);
    // The word before, past any adverbs ("has never read", "did not read").
    for (long i = long(at) - 1; i >= long(first); --i) {
        const MToken& t = *tokens[size_t(i)];
        const QString lower = t.text.toLower();
        if (t.fineTag.startsWith(QLatin1String("RB")) || lower == u"not" || lower == u"n't")
            continue;
        // A question puts the subject between the auxiliary and the verb ("Have you read", "Did
        // they read").
        static const QSet<QString> subjects = {"i", "you", "he", "she", "it", "we", "they"};
        if (subjects.contains(lower) && i == long(first) + 1) {
            const QString opening = tokens[first]->text.toLower();
            if (participleBefore.contains(opening))
                return Tense::past;
            if (baseBefore.contains(opening))
                return Tense::present;
        }
        if (participleBefore.contains(lower))
            return Tense::past;
        // After a determiner or an adjective it is the noun ("a good read"), read as the present.
        if (baseBefore.contains(lower) || t.fineTag == u"DT" || t.fineTag == u"PRP$" || t.fineTag == u"JJ")
            return Tense::present;
        break;
    }
    auto coordinated = [&](long conjunction, long step) -> std::optional<Tense> {
        for (long i = conjunction + step, n = 0; i >= long(first) && i <= long(last) && n < 3;
             i += step, ++n) {
            const QString& tag = tokens[size_t(i)]->fineTag;
            if (tag == u"VBD" || tag == u"VBN")
                return Tense::past;
            if (tag == u"VBZ" || tag == u"VBP")
                return Tense::present;
        }
        return std::nullopt;
    };
    auto isConjunction = [&](long i) {
        if (i < long(first) || i > long(last))
            return false;
        const QString lower = tokens[size_t(i)]->text.toLower();
        return lower == u"and" || lower == u"or";
    };
    if (isConjunction(long(at) - 1))
        if (auto t = coordinated(long(at) - 1, -1))
            return t;
    if (isConjunction(long(at) + 1))
        if (auto t = coordinated(long(at) + 1, 1))
            return t;
    bool past = false, present = false;
    for (size_t i = first; i <= last; ++i) {
        if (i == at)
            continue;
        const QString lower = tokens[i]->text.toLower();
        past = past || pastTime.contains(lower) || isYear(lower) ||
               (lower == u"last" && i + 1 <= last && lastWhat.contains(tokens[i + 1]->text.toLower()));
        present = present || presentTime.contains(lower);
    }
    if (past != present)
        return past ? Tense::past : Tense::present;
    return std::nullopt;
}

// The possessives that are never an object ("her" is both).
const QSet<QString>& possessives()
{
    static const QSet<QString> words = {"my", "our", "your", "their", "its", "his"};
    return words;
}

// Whether a determiner or a possessive stands before the token, past any adjectives ("a blazing
// row", "the old man's"): the token heads a noun phrase.
bool afterDeterminer(const std::vector<MTokenPtr>& tokens, size_t at, size_t first)
{
    for (size_t i = at; i-- > first;) {
        const QString& tag = tokens[i]->fineTag;
        // A possessive before a noun is one, whatever the tagger says ("Their" opening a sentence).
        const QString lower = tokens[i]->text.toLower();
        if (tag == u"DT" || tag == u"PRP$" || tag == u"POS" || possessives().contains(lower) ||
            lower == u"her")
            return true;
        if (!tag.startsWith(QLatin1String("JJ")) && tag != u"VBG")
            return false;
    }
    return false;
}

enum class Complement { none, subject, object };

// Whether the word can describe the subject, after a linking verb with nothing but adverbs between
// ("seemed content", "is too elaborate"), or the object of a verb that takes a complement ("found
// the meal perfect").
Complement complementOf(const std::vector<MTokenPtr>& tokens, size_t at, size_t first)
{
    const long a = long(at);
    for (long i = a - 1; i >= long(first) && i >= a - 3; --i) {
        const MToken& t = *tokens[size_t(i)];
        if (linkingVerbs().contains(t.text.toLower()))
            return Complement::subject;
        if (!t.fineTag.startsWith(QLatin1String("RB")))
            break;
    }
    for (long i = a - 2; i >= long(first) && i >= a - 5; --i)
        if (complementVerbs().contains(tokens[size_t(i)]->text.toLower()))
            return tokens[size_t(a - 1)]->fineTag.startsWith(QLatin1String("NN")) ? Complement::object
                                                                                  : Complement::none;
    return Complement::none;
}

// FNV-1a over the UTF-16 units of a feature's name, fed part by part.
struct FeatureHash {
    quint64 value = 0xcbf29ce484222325ull;
    void feed(QStringView part)
    {
        for (QChar c : part) {
            value = (value ^ c.unicode()) * 0x100000001b3ull;
        }
    }
};

quint64 hashOf(QStringView a, QStringView b = {}, QStringView c = {}, QStringView d = {})
{
    FeatureHash h;
    h.feed(a);
    h.feed(b);
    h.feed(c);
    h.feed(d);
    return h.value;
}

// Calls add(parts…) for each feature of the token at `at`; a feature's name is its parts joined.
// Training spells the names out, reading hashes them without building them.
// The nearest determiner, auxiliary and preposition before the word, and the word before the adverbs in
// front of it (whether it asks for a verb's base form).
template <typename Add>
void addPrecedingCues(const std::vector<MTokenPtr>& tokens, long a, long first, Add&& add)
{
    bool haveDeterminer = false, haveAuxiliary = false, havePreposition = false;
    for (long i = a - 1; i >= first && i >= a - kCueReach; --i) {
        const MToken& t = *tokens[size_t(i)];
        const QString lower = t.text.toLower();
        if (!haveDeterminer && (t.fineTag == u"DT" || t.fineTag == u"PRP$")) {
            add(u"det=", lower);
            haveDeterminer = true;
        }
        if (!haveAuxiliary && auxiliaries().contains(lower)) {
            add(u"aux=", lower);
            haveAuxiliary = true;
        }
        if (!havePreposition && t.fineTag == u"IN") {
            add(u"prep=", lower);
            havePreposition = true;
        }
    }

    // The word before past adverbs, and whether it asks for a verb's base form.
    {
        long p = a - 1;
        while (p >= first && tokens[size_t(p)]->fineTag.startsWith(QLatin1String("RB")) &&
               tokens[size_t(p)]->text.toLower() != u"so")
            --p;
        if (p >= first) {
            const QString lower = tokens[size_t(p)]->text.toLower();
            add(u"p1=", lower);
            const bool lets = lower == u"'s" && p > first && tokens[size_t(p - 1)]->text.toLower() == u"let";
            if (lets || baseFormCues().contains(lower))
                add(u"base-cue");
        }
    }
}

// The tense cues of the rest of the sentence and its words near this one.
template <typename Add>
void addSentenceCues(const std::vector<MTokenPtr>& tokens, size_t at, size_t first, size_t last,
                     const QString& selfLower, Add&& add)
{
    const long a = long(at);
    bool pastVerb = false, presentVerb = false, year = false;
    const auto [ownFirst, ownLast] = ownContext(tokens, at, first, last);
    for (size_t i = first; i <= last; ++i) {
        if (i == at)
            continue;
        const MToken& t = *tokens[i];
        const QString lower = t.text.toLower();
        if (pastCues().contains(lower))
            add(u"past=", lower);
        if (presentCues().contains(lower))
            add(u"present=", lower);
        pastVerb = pastVerb || isPastVerbTag(t.fineTag);
        presentVerb = presentVerb || t.fineTag == u"VBZ" || t.fineTag == u"VBP";
        year = year || isYear(lower);
        // The word itself elsewhere in the sentence says nothing about this occurrence.
        if (i >= ownFirst && i <= ownLast && std::abs(long(i) - a) <= kNeighbourhood && lower.size() > 2 &&
            lower.at(0).isLetter() && lower != selfLower)
            add(u"n=", lower);
    }
    if (pastVerb)
        add(u"anyVBD");
    if (presentVerb)
        add(u"anyVBZP");
    if (year)
        add(u"year");
}

template <typename Add> void eachFeature(const std::vector<MTokenPtr>& tokens, size_t at, Add&& add)
{
    const auto [first, last] = sentenceAround(tokens, at);
    auto word = [&](long i) -> QString {
        if (i < long(first))
            return QStringLiteral("<s>");
        if (i > long(last))
            return QStringLiteral("</s>");
        return tokens[size_t(i)]->text.toLower();
    };
    auto tag = [&](long i) -> QString {
        if (i < long(first))
            return QStringLiteral("<s>");
        if (i > long(last))
            return QStringLiteral("</s>");
        return tokens[size_t(i)]->fineTag;
    };
    const long a = long(at);
    const MToken& self = *tokens[at];
    const QString selfLower = self.text.toLower();

    add(u"bias");
    add(u"t0=", self.fineTag);
    if (at == first)
        add(u"initial");
    else if (!self.text.isEmpty() && self.text.at(0).isUpper())
        add(u"cap");
    if (self.text.size() > 1 && self.text == self.text.toUpper())
        add(u"upper");
    if (at == last || (at + 1 == last && isSentenceEnd(*tokens[last])))
        add(u"final");

    QString w[7], t[5];
    for (int d = -3; d <= 3; ++d)
        if (d != 0)
            w[d + 3] = word(a + d);
    for (int d = -2; d <= 2; ++d)
        if (d != 0)
            t[d + 2] = tag(a + d);
    static constexpr QStringView wordAt[7] = {u"w-3=", u"w-2=", u"w-1=", {}, u"w1=", u"w2=", u"w3="};
    static constexpr QStringView tagAt[5] = {u"t-2=", u"t-1=", {}, u"t1=", u"t2="};
    for (int d = -3; d <= 3; ++d)
        if (d != 0)
            add(wordAt[d + 3], w[d + 3]);
    for (int d = -2; d <= 2; ++d)
        if (d != 0)
            add(tagAt[d + 2], t[d + 2]);
    add(u"w-1w+1=", w[2], u"|", w[4]);
    add(u"t-1t+1=", t[1], u"|", t[3]);
    add(u"t-2t-1=", t[0], u"|", t[1]);
    add(u"t+1t+2=", t[3], u"|", t[4]);

    addPrecedingCues(tokens, a, long(first), add);
    switch (complementOf(tokens, at, first)) {
    case Complement::subject:
        add(u"link");
        break;
    case Complement::object:
        add(u"object-complement");
        break;
    case Complement::none:
        break;
    }

    addSentenceCues(tokens, at, first, last, selfLower, add);
    // A verb joined by "and" or "or" to a past-tense verb shares its tense ("wrote and read").
    auto coordinatedPast = [&](long conjunction, long step) {
        for (long i = conjunction + step, n = 0; i >= long(first) && i <= long(last) && n < 3; i += step, ++n)
            if (isPastVerbTag(tokens[size_t(i)]->fineTag))
                return true;
        return false;
    };
    if ((w[2] == u"and" || w[2] == u"or") && coordinatedPast(a - 1, -1))
        add(u"coordVBD");
    if ((w[4] == u"and" || w[4] == u"or") && coordinatedPast(a + 1, 1))
        add(u"coordVBD");
}

} // namespace

namespace {

// A stem of a sense signature's word, built in place: reading stems every content word of a
// sentence, so it allocates nothing.
struct Stem {
    static constexpr int kLongest = 32;
    char16_t letter[kLongest];
    int size = 0;
    QStringView view() const { return QStringView(letter, size); }
    bool endsWith(const char* suffix) const
    {
        const int n = int(std::strlen(suffix));
        if (n > size)
            return false;
        for (int i = 0; i < n; ++i)
            if (letter[size - n + i] != char16_t(suffix[i]))
                return false;
        return true;
    }
};

bool isFunctionWord(QStringView lower)
{
    // Words that occur in the glosses of every meaning alike.
    static const std::unordered_set<quint64> words = [] {
        static const char* const list[] = {
            "the",     "and",      "for",        "with",    "that",       "this",      "these",   "those",
            "from",    "into",     "onto",       "upon",    "about",      "over",      "under",   "after",
            "before",  "between",  "through",    "during",  "without",    "within",    "against", "among",
            "around",  "off",      "out",        "not",     "but",        "nor",       "yet",     "its",
            "his",     "her",      "hers",       "their",   "theirs",     "our",       "ours",    "your",
            "yours",   "mine",     "him",        "she",     "they",       "them",      "you",     "who",
            "whom",    "whose",    "which",      "what",    "when",       "where",     "while",   "why",
            "how",     "there",    "here",       "then",    "than",       "also",      "very",    "too",
            "just",    "only",     "even",       "still",   "much",       "many",      "more",    "most",
            "less",    "least",    "some",       "any",     "all",        "each",      "every",   "both",
            "either",  "neither",  "other",      "such",    "same",       "one",       "ones",    "two",
            "was",     "were",     "are",        "been",    "being",      "has",       "have",    "had",
            "having",  "does",     "did",        "doing",   "done",       "will",      "would",   "shall",
            "should",  "can",      "could",      "may",     "might",      "must",      "get",     "gets",
            "got",     "make",     "makes",      "made",    "use",        "used",      "uses",    "using",
            "usually", "often",    "especially", "certain", "various",    "something", "someone", "thing",
            "things",  "like",     "well",       "way",     "ways",       "because",   "whether", "however",
            "though",  "although", "etc",        "let",     "isn",        "wasn",      "don",     "didn",
            "doesn",   "itself",   "himself",    "herself", "themselves", "again",     "ever",    "never",
            "now",     "back",     "down",       "away",    "along"};
        std::unordered_set<quint64> hashes;
        for (const char* w : list)
            hashes.insert(hashOf(QString::fromLatin1(w)));
        return hashes;
    }();
    return words.count(hashOf(lower)) > 0;
}

// A light suffix stripping: enough that "tied", "ties" and "tie", or "quarrelled" and
// "quarrel", meet. False for a word that says nothing of a meaning.
bool stemOf(QStringView word, Stem& stem)
{
    if (word.size() < 3 || word.size() > Stem::kLongest)
        return false;
    stem.size = 0;
    for (QChar c : word) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            stem.letter[stem.size++] = char16_t(u - u'A' + u'a');
        else if (u >= u'a' && u <= u'z')
            stem.letter[stem.size++] = u;
        else
            return false;
    }
    if (isFunctionWord(stem.view()))
        return false;
    int& n = stem.size;
    if (n > 3 && (stem.endsWith("ies") || stem.endsWith("ied"))) {
        n -= 3;
        stem.letter[n++] = u'i';
    } else if (n > 5 && stem.endsWith("ing"))
        n -= 3;
    else if (n > 4 && stem.endsWith("ed"))
        n -= 2;
    else if (n > 4 && (stem.endsWith("ches") || stem.endsWith("shes") || stem.endsWith("sses") ||
                       stem.endsWith("xes")))
        n -= 2;
    else if (n > 3 && stem.endsWith("s") && !stem.endsWith("ss") && !stem.endsWith("us") &&
             !stem.endsWith("is"))
        n -= 1;
    if (n > 3 && stem.letter[n - 1] == stem.letter[n - 2] && stem.letter[n - 1] != u's')
        --n;
    if (n > 2 && stem.letter[n - 1] == u'e')
        --n;
    if (n > 2 && stem.letter[n - 1] == u'y')
        stem.letter[n - 1] = u'i';
    return true;
}

// Calls add(hash, stem, weight) for each content word of the sentence around `at` (from `first`
// to `last`), with the hash of its sense feature: nearer words weigh more, words past a comma less;
// the word itself and its other occurrences (the same stem) are left out, and so are the words
// nearer another occurrence of the word, which speak of that one.
template <typename Add>
void eachSenseWord(const std::vector<MTokenPtr>& tokens, size_t at, size_t sentenceFirst, size_t sentenceLast,
                   Add&& add)
{
    const auto [first, last] = ownContext(tokens, at, sentenceFirst, sentenceLast);
    static const FeatureHash prefix = [] {
        FeatureHash h;
        h.feed(u"sense=");
        return h;
    }();
    Stem self, stem;
    if (!stemOf(tokens[at]->text, self))
        self.size = 0;
    const auto walk = [&](long step) {
        float weight = 1.0f;
        for (long i = long(at) + step, d = 1; i >= long(first) && i <= long(last); i += step, ++d) {
            const QString& text = tokens[size_t(i)]->text;
            if (text.size() == 1) {
                const char16_t c = text.front().unicode();
                if (c == u',' || c == u':' || c == u'(' || c == u')')
                    weight *= 0.5f;
                continue;
            }
            if (stemOf(text, stem) && stem.view() != self.view()) {
                FeatureHash h = prefix;
                h.feed(stem.view());
                add(h.value, stem.view(), weight * 4.0f / float(4 + d));
            }
        }
    };
    walk(-1);
    walk(1);
}

// The key a fixed expression is found under: which side of the homograph its neighbour stands on
// and the neighbour's first three letters in lower case, so that its inflections ("gassed") meet it.
quint64 neighbourKey(bool after, QStringView word)
{
    char16_t letters[4] = {after ? u'>' : u'<'};
    const qsizetype n = std::min<qsizetype>(3, word.size());
    for (qsizetype i = 0; i < n; ++i)
        letters[i + 1] = word[i].toLower().unicode();
    FeatureHash h;
    h.feed(QStringView(letters, n + 1));
    return h.value;
}

} // namespace

QString HomographDisambiguator::senseStem(QStringView word)
{
    Stem stem;
    return stemOf(word, stem) ? stem.view().toString() : QString();
}

std::vector<std::pair<QString, float>>
HomographDisambiguator::senseWords(const std::vector<MTokenPtr>& tokens, size_t at)
{
    std::vector<std::pair<QString, float>> words;
    const auto [first, last] = sentenceAround(tokens, at);
    eachSenseWord(tokens, at, first, last, [&](quint64, QStringView stem, float weight) {
        words.emplace_back(stem.toString(), weight);
    });
    return words;
}

// The word's one reading of that part of speech, or nothing when it has none or several.
std::optional<QString> HomographDisambiguator::onlyKeyOf(const HomographModel& m, QStringView part)
{
    std::optional<QString> found;
    for (const QString& key : m.keys)
        if (sharedKeyOf(key) == part) {
            if (found)
                return std::nullopt;
            found = key;
        }
    return found;
}

QStringList HomographDisambiguator::sharedKeys()
{
    return {QStringLiteral("NOUN"), QStringLiteral("VERB"), QStringLiteral("ADJ"), QStringLiteral("VBD")};
}

QString HomographDisambiguator::sharedKeyOf(const QString& key)
{
    if (sharedKeys().contains(key))
        return key;
    // A reading named by its word and classes ("content_adj-nou-vrb") counts as its first class.
    const qsizetype underscore = key.lastIndexOf(u'_');
    if (underscore < 0)
        return {};
    const QStringView first = QStringView(key).mid(underscore + 1).split(u'-').front();
    if (first == u"nou")
        return QStringLiteral("NOUN");
    if (first == u"vrb")
        return QStringLiteral("VERB");
    if (first == u"adj")
        return QStringLiteral("ADJ");
    return {};
}

std::vector<QString> HomographDisambiguator::features(const std::vector<MTokenPtr>& tokens, size_t at)
{
    std::vector<QString> names;
    names.reserve(48);
    eachFeature(tokens, at, [&](QStringView a, QStringView b = {}, QStringView c = {}, QStringView d = {}) {
        QString name = a.toString();
        name += b;
        name += c;
        name += d;
        names.push_back(std::move(name));
    });
    return names;
}

HomographDisambiguator::HomographDisambiguator(QHash<QString, HomographModel> models)
    : m_models(std::move(models))
{
    for (auto it = m_models.constBegin(); it != m_models.constEnd(); ++it) {
        Scoring& s = m_scoring[it.key()];
        for (auto w = it->weights.constBegin(); w != it->weights.constEnd(); ++w) {
            s.weights.emplace(hashOf(w.key()), *w);
            if (w.key().startsWith(phraseFeature())) {
                Phrase p{w.key().mid(phraseFeature().size()).split(u' '), 0, 0};
                p.self = p.words.indexOf(it.key());
                p.reading = qsizetype(std::max_element(w->begin(), w->end()) - w->begin());
                if (p.self >= 0 && p.words.size() > 1) {
                    const bool after = p.self + 1 < p.words.size();
                    s.phrasesByNeighbour.emplace(
                        neighbourKey(after, p.words[after ? p.self + 1 : p.self - 1]), s.phrases.size());
                    s.phrases.push_back(std::move(p));
                }
            }
            s.senses = s.senses || w.key().startsWith(senseFeature());
            s.meanings = s.meanings || w.key() == meaningsFeature();
        }
    }
}

const HomographModel* HomographDisambiguator::model(const QString& homograph) const
{
    const auto it = m_models.constFind(homograph);
    return it == m_models.constEnd() ? nullptr : &*it;
}

std::optional<QString> HomographDisambiguator::framedReading(const HomographModel& m,
                                                             const std::vector<MTokenPtr>& tokens, size_t at,
                                                             size_t first, size_t last)
{
    // Nouns whose meaning the preposition after them tells, as dictionaries give their
    // constructions: a quarrel is had "with" someone, "about", "over" or "between"; one does
    // something "for the sake of" it.
    struct Frame {
        const char16_t* word;
        const char16_t* key;
        QSet<QString> prepositions;
    };
    static const Frame frames[] = {
        {u"row", u"row_2", {"with", "about", "over", "between", "among"}},
        {u"sake", u"sake", {"of"}},
    };
    if (at >= last)
        return std::nullopt;
    const QString& self = tokens[at]->text;
    const QString next = tokens[at + 1]->text.toLower();
    for (const Frame& f : frames) {
        if (self.compare(QStringView(f.word), Qt::CaseInsensitive) != 0 || !f.prepositions.contains(next) ||
            !m.keys.contains(QStringView(f.key)))
            continue;
        // Only a noun ("a blazing row").
        if (afterDeterminer(tokens, at, first))
            return QString::fromUtf16(f.key);
    }
    return std::nullopt;
}

std::optional<QString> HomographDisambiguator::phraseReading(const HomographModel& m, const Scoring& own,
                                                             const std::vector<MTokenPtr>& tokens, size_t at,
                                                             size_t first, size_t last)
{
    if (own.phrases.empty())
        return std::nullopt;
    // The other words must stand as the expression has them; the last may be inflected ("tear
    // gassed", "bow windows").
    const auto matches = [&](const QString& word, const QString& text, bool inflectable) {
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return true;
        if (!inflectable || text.size() <= word.size() || !text.startsWith(word, Qt::CaseInsensitive))
            return false;
        QStringView ending = QStringView(text).mid(word.size());
        // A doubled last letter before "-ed" or "-ing" ("gassed").
        if (ending.size() > 2 && ending.front().toLower() == word.back())
            ending = ending.mid(1);
        for (const char16_t* e : {u"s", u"es", u"d", u"ed", u"ing"})
            if (ending.compare(QStringView(e), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const auto tried = [&](bool after) -> std::optional<QString> {
        if (after ? at >= last : at <= first)
            return std::nullopt;
        const auto [from, to] =
            own.phrasesByNeighbour.equal_range(neighbourKey(after, tokens[after ? at + 1 : at - 1]->text));
        for (auto it = from; it != to; ++it) {
            const Phrase& p = own.phrases[it->second];
            const long start = long(at) - long(p.self);
            if (start < long(first) || start + long(p.words.size()) - 1 > long(last))
                continue;
            bool all = true;
            for (qsizetype i = 0; all && i < p.words.size(); ++i)
                all = i == p.self ||
                      matches(p.words[i], tokens[size_t(start + i)]->text, i + 1 == p.words.size());
            if (all)
                return m.keys.at(p.reading);
        }
        return std::nullopt;
    };
    if (auto reading = tried(true))
        return reading;
    return tried(false);
}

std::optional<QString> HomographDisambiguator::structuralReading(const HomographModel& m,
                                                                 const std::vector<MTokenPtr>& tokens,
                                                                 size_t at, size_t first, size_t last,
                                                                 bool meanings)
{
    const QString& tag = tokens[at]->fineTag;
    const QString next = at < last ? tokens[at + 1]->fineTag : QString();
    // An adjective the tagger sees as the complement of a linking verb or of an object takes the
    // word's adjective reading, however rare the set has it; so does a participle joined to an
    // adjective ("aged and frail").
    const bool coordinatedAdjective = tag == u"VBN" && at + 2 <= last &&
                                      (tokens[at + 1]->text == u"and" || tokens[at + 1]->text == u"or") &&
                                      tokens[at + 2]->fineTag.startsWith(QLatin1String("JJ"));
    if ((tag.startsWith(QLatin1String("JJ")) || coordinatedAdjective) &&
        complementOf(tokens, at, first) != Complement::none)
        if (auto adjective = onlyKeyOf(m, u"ADJ"))
            return adjective;
    if (at == first)
        return std::nullopt;
    const MToken& before = *tokens[at - 1];
    // Lowered once: the rules below look it up in several lists.
    const QString beforeLower = before.text.toLower();
    // An object pronoun is an object too: after it, a word with an adjective reading that nothing
    // follows it could modify is the object's complement ("left them content with little", "made
    // her content."), whatever the tagger made of the pair. "Her" is also a possessive, so only a
    // word closing the clause is taken after it ("found her content in the archive" stays a noun).
    // A participle there stays the verb's ("declared him blessed").
    static const QSet<QString> objectPronouns = {"him", "them", "us", "me", "it", "you"};
    if (at >= first + 2 && tag != u"VBN" && tag != u"VBD" &&
        (objectPronouns.contains(beforeLower) || beforeLower == u"her") &&
        complementVerbs().contains(tokens[at - 2]->text.toLower())) {
        const bool closes = at == last || !tokens[at + 1]->text.front().isLetterOrNumber();
        const bool openNext = !closes && (next == u"IN" || next == u"TO" || next == u"CC");
        if (closes || (openNext && beforeLower != u"her"))
            if (auto adjective = onlyKeyOf(m, u"ADJ"))
                return adjective;
    }
    // A word repeated right after its first occurrence, which follows a determiner, is that noun's
    // verb ("the dove dove into", "a frightened dove dove"): the tagger reads the pair as a compound.
    if (at >= first + 2 && before.text.compare(tokens[at]->text, Qt::CaseInsensitive) == 0 &&
        afterDeterminer(tokens, at - 1, first))
        if (auto verb = onlyKeyOf(m, u"VERB"))
            return verb;
    if (auto framed = framedReading(m, tokens, at, first, last))
        return framed;
    // Nor is a word right after a possessive a past verb ("the soldier's wound"), whatever else its
    // readings hold.
    if ((possessives().contains(beforeLower) || before.fineTag == u"POS") && m.keys.size() == 2 &&
        m.keys.contains(u"VBD"))
        return m.keys.at(m.keys.at(0) == u"VBD" ? 1 : 0);
    // Right after a determiner (or a quantity), a participle before the noun is the adjective ("a
    // learned man"), and so is a lower-case word the tagger takes for an adjective there ("the
    // minute details"): a noun reading would make it a compound's first noun, which the tagger would
    // have said. A capitalised one may be a name's ("some Celtic symbols"). Not for a word whose
    // verb or noun reading also holds the other part of speech's meaning ("a tear in the sleeve").
    // Otherwise the models read what follows a determiner.
    static const QSet<QString> quantities = {"more", "less", "much", "enough"};
    if (!meanings &&
        (before.fineTag == u"DT" || before.fineTag == u"PRP$" || quantities.contains(beforeLower))) {
        const bool lowerAdjective = tag == u"JJ" && tokens[at]->text.front().isLower();
        if (next.startsWith(QLatin1String("NN")) && (tag == u"VBN" || tag == u"VBD" || lowerAdjective))
            return onlyKeyOf(m, u"ADJ");
        return std::nullopt;
    }
    // A second base form right after a verb's, with nothing after it that it could take, is that
    // verb's object ("to produce produce."); verbs that take a bare verb ("help clean") aside.
    static const QSet<QString> bareVerbTakers = {"go",  "come", "help",  "let",  "make",
                                                 "see", "hear", "watch", "dare", "need"};
    if ((tag == u"VB" || tag == u"VBP") && before.fineTag == u"VB" && !bareVerbTakers.contains(beforeLower) &&
        (at == last || isSentenceEnd(*tokens[at + 1]) || tokens[at + 1]->fineTag == u","))
        if (onlyKeyOf(m, u"VERB"))
            if (auto noun = onlyKeyOf(m, u"NOUN"))
                return noun;
    // After a verb that takes an object and a bare verb ("made him", "let them", "saw us"), a word is
    // that verb whatever the tagger made of it ("the defect made him defect"). Only pronouns that
    // are never possessives stand as the object, so "saw her record" stays a noun.
    static const QSet<QString> bareObjects = {"him", "them", "us", "me"};
    static const QSet<QString> objectAndBareVerb = {
        "make",   "makes",   "made",  "making", "let",     "lets",    "letting", "help",  "helps",
        "helped", "helping", "have",  "has",    "had",     "see",     "sees",    "saw",   "seen",
        "hear",   "hears",   "heard", "watch",  "watches", "watched", "feel",    "feels", "felt"};
    if (!meanings && at >= first + 2 && bareObjects.contains(beforeLower) &&
        objectAndBareVerb.contains(tokens[at - 2]->text.toLower()) &&
        (tag.startsWith(QLatin1String("NN")) || tag.startsWith(QLatin1String("JJ")) ||
         tag.startsWith(QLatin1String("VB"))))
        if (auto verb = onlyKeyOf(m, u"VERB"))
            return verb;
    // A base-form verb right after a subject pronoun ("someone I suspect", "those who live").
    // After one that is never an object, whatever the tagger made of the word ("We import tea"):
    // no noun or adjective stands there.
    static const QSet<QString> subjects = {"i", "we", "they", "you", "who"};
    static const QSet<QString> nominatives = {"i", "we", "they"};
    const bool baseForm = tag == u"VBP" || tag == u"VB";
    const bool nominal =
        !meanings && (tag.startsWith(QLatin1String("NN")) || tag.startsWith(QLatin1String("JJ")));
    if ((baseForm && subjects.contains(beforeLower)) || (nominal && nominatives.contains(beforeLower)))
        return onlyKeyOf(m, u"VERB");
    return std::nullopt;
}

std::optional<QString> HomographDisambiguator::capitalReading(const HomographModel& m,
                                                              const std::vector<MTokenPtr>& tokens, size_t at,
                                                              size_t first, size_t last)
{
    // How much more often the capital's reading must be written so than every other reading: the
    // word must be a name far more often in one reading, not a title's word in all of them.
    constexpr float kCapitalRatio = 5.0f;
    const auto share = m.weights.constFind(capitalShareFeature());
    const QString& text = tokens[at]->text;
    // A sentence's first word, after any opening quotes or brackets, is capitalised whatever it is.
    const bool opening =
        std::all_of(tokens.begin() + long(first), tokens.begin() + long(at), [](const MTokenPtr& t) {
            return t->text.isEmpty() || !t->text.front().isLetterOrNumber();
        });
    if (opening || text.isEmpty() || !text.at(0).isUpper() || (text.size() > 1 && text == text.toUpper()))
        return std::nullopt;
    // A capitalised word standing alone, not inside a name of several ("Windows Mobile"), is the
    // reading the dictionary writes with a capital, where only one is ("the story of Job").
    const auto capitalised = [&](size_t i) {
        const QString& t = tokens[i]->text;
        return !t.isEmpty() && t.at(0).isUpper();
    };
    const bool alone = !capitalised(at - 1) && (at == last || !capitalised(at + 1));
    if (const auto name = m.weights.constFind(nameShareFeature()); alone && name != m.weights.constEnd()) {
        const auto most = std::max_element(name->begin(), name->end());
        if (*most >= 0.5f && std::count(name->begin(), name->end(), 0.0f) + 1 == qsizetype(name->size()))
            return m.keys.at(qsizetype(most - name->begin()));
    }
    if (share == m.weights.constEnd())
        return std::nullopt;
    const auto most = std::max_element(share->begin(), share->end());
    if (*most < 0.5f)
        return std::nullopt;
    for (auto it = share->begin(); it != share->end(); ++it)
        if (it != most && *it * kCapitalRatio > *most)
            return std::nullopt;
    return m.keys.at(qsizetype(most - share->begin()));
}

QString HomographDisambiguator::homographWord(const QString& text)
{
    QString word = text.toLower();
    if (word.size() > 2 && (word.endsWith(u"'s") || word.endsWith(u"\u2019s")))
        word.chop(2);
    return word;
}

std::optional<QString> HomographDisambiguator::reading(const std::vector<MTokenPtr>& tokens, size_t at) const
{
    return decide(tokens, at).key;
}

HomographDisambiguator::Decision HomographDisambiguator::decide(const std::vector<MTokenPtr>& tokens,
                                                                size_t at) const
{
    const QString word = homographWord(tokens[at]->text);
    if (word == sharedModelName())
        return {};
    const HomographModel* m = model(word);
    if (!m)
        return {};
    // A verb whose past and present are spelt alike takes its tense from the sentence first.
    if (m->keys.contains(u"VBD") && m->keys.contains(u"VERB"))
        if (const auto tense = tenseOf(tokens, at))
            return {*tense == Tense::past ? QStringLiteral("VBD") : QStringLiteral("VERB"), "tense"};
    const auto [first, last] = sentenceAround(tokens, at);
    const Scoring& own = m_scoring.find(word)->second;
    if (auto phrase = phraseReading(*m, own, tokens, at, first, last))
        return {phrase, "phrase"};
    if (auto capital = capitalReading(*m, tokens, at, first, last))
        return {capital, "capital"};
    // A possessive is a noun ("the suspect's car").
    if (at + 1 < tokens.size() && tokens[at + 1]->fineTag == u"POS")
        if (auto noun = onlyKeyOf(*m, u"NOUN"))
            return {noun, "possessive"};
    if (auto structural = structuralReading(*m, tokens, at, first, last, own.meanings))
        return {structural, "structure"};
    const HomographModel* shared = model(sharedModelName());
    std::vector<qsizetype> sharedKey;
    for (const QString& key : m->keys)
        sharedKey.push_back(shared ? shared->keys.indexOf(sharedKeyOf(key)) : -1);
    const auto sharedScoring = m_scoring.find(sharedModelName());
    // Nor is such a word read by its part of speech in the shared model.
    const Scoring* common =
        shared && sharedScoring != m_scoring.end() && !own.meanings ? &sharedScoring->second : nullptr;
    std::vector<float> score(size_t(m->keys.size()), 0.0f);
    eachFeature(tokens, at, [&](QStringView a, QStringView b = {}, QStringView c = {}, QStringView d = {}) {
        const quint64 h = hashOf(a, b, c, d);
        if (const auto it = own.weights.find(h); it != own.weights.end())
            for (size_t k = 0; k < score.size(); ++k)
                score[k] += it->second[k];
        if (!common)
            return;
        if (const auto it = common->weights.find(h); it != common->weights.end())
            for (size_t k = 0; k < score.size(); ++k)
                if (sharedKey[k] >= 0)
                    score[k] += it->second[size_t(sharedKey[k])];
    });
    // The meaning the clause's content words call for, where the word's readings differ in meaning.
    if (own.senses)
        eachSenseWord(tokens, at, first, last, [&](quint64 hash, QStringView, float weight) {
            if (const auto it = own.weights.find(hash); it != own.weights.end())
                for (size_t k = 0; k < score.size(); ++k)
                    score[k] += weight * it->second[k];
        });
    // A reading only ever written with a capital (a place, a nation, a name) is not meant by a
    // lower-case word inside a sentence that is not written all in lower case: one the training
    // sentences only write so, or one whose dictionary senses are all names where another's are
    // none (Job, Mobile, Nice).
    const QString& text = tokens[at]->text;
    const QString& opening = tokens[first]->text;
    if (at > first && !text.isEmpty() && text.at(0).isLower() && !opening.isEmpty() &&
        opening.at(0).isUpper()) {
        const auto exclude = [&](const std::vector<float>& only, float least) {
            if (std::none_of(only.begin(), only.end(), [](float w) { return w <= 0; }))
                return;
            for (size_t k = 0; k < score.size(); ++k)
                if (only[k] >= least)
                    score[k] = -std::numeric_limits<float>::infinity();
        };
        if (const auto only = m->weights.constFind(capitalOnlyFeature()); only != m->weights.constEnd())
            exclude(*only, std::numeric_limits<float>::min());
        if (const auto names = m->weights.constFind(nameShareFeature()); names != m->weights.constEnd())
            exclude(*names, 1.0f);
    }
    return {m->keys.at(qsizetype(std::max_element(score.begin(), score.end()) - score.begin())), "model"};
}

void HomographDisambiguator::disambiguate(const std::vector<MTokenPtr>& tokens) const
{
    if (m_models.isEmpty())
        return;
    for (size_t i = 0; i < tokens.size(); ++i)
        if (auto key = reading(tokens, i))
            tokens[i]->reading = std::move(*key);
}

namespace {

// The tab-separated fields of a line, as views into it.
void splitFields(QByteArrayView line, std::vector<QByteArrayView>& fields)
{
    fields.clear();
    qsizetype start = 0;
    for (qsizetype tab; (tab = line.indexOf('\t', start)) >= 0; start = tab + 1)
        fields.push_back(line.sliced(start, tab - start));
    fields.push_back(line.sliced(start));
}

} // namespace

Result<HomographDisambiguator, QString> HomographDisambiguator::parse(const QByteArray& data)
{
    const QByteArrayView text(data);
    qsizetype lineEnd = text.indexOf('\n');
    if (text.first(lineEnd < 0 ? text.size() : lineEnd).trimmed() != QByteArrayView(kMagic))
        return fail(QStringLiteral("line 1: not a homograph model (expected \"%1\")").arg(kMagic));
    QHash<QString, HomographModel> models;
    HomographModel* current = nullptr;
    std::vector<QByteArrayView> fields;
    qsizetype n = 1;
    for (qsizetype start = lineEnd + 1; lineEnd >= 0 && start < text.size(); start = lineEnd + 1) {
        ++n;
        lineEnd = text.indexOf('\n', start);
        const QByteArrayView line = text.sliced(start, (lineEnd < 0 ? text.size() : lineEnd) - start);
        if (line.isEmpty())
            continue;
        splitFields(line, fields);
        auto error = [&](const QString& what) {
            return fail(QStringLiteral("line %1: %2").arg(n).arg(what));
        };
        if (fields.front() == "word") {
            if (fields.size() < 4)
                return error(QStringLiteral("a homograph needs at least two readings"));
            const QString word = QString::fromUtf8(fields[1]);
            if (word.isEmpty() || models.contains(word))
                return error(QStringLiteral("empty or repeated homograph \"%1\"").arg(word));
            // Taken again after every insertion: a growing hash moves its values.
            current = &models[word];
            for (size_t k = 2; k < fields.size(); ++k)
                current->keys << QString::fromUtf8(fields[k]);
            continue;
        }
        if (!current)
            return error(QStringLiteral("a weight before the first homograph"));
        if (qsizetype(fields.size()) != current->keys.size() + 1)
            return error(QStringLiteral("%1 weights where the homograph has %2 readings")
                             .arg(fields.size() - 1)
                             .arg(current->keys.size()));
        std::vector<float> weights;
        weights.reserve(fields.size() - 1);
        for (size_t k = 1; k < fields.size(); ++k) {
            bool ok = false;
            const float value = fields[k].toFloat(&ok);
            if (!ok || !std::isfinite(value))
                return error(QStringLiteral("\"%1\" is not a number").arg(QString::fromUtf8(fields[k])));
            weights.push_back(value);
        }
        current->weights.insert(QString::fromUtf8(fields.front()), std::move(weights));
    }
    return HomographDisambiguator(std::move(models));
}

Result<HomographDisambiguator, QString> HomographDisambiguator::load(const QString& path)
{
    // The file's name alone: the log keeps no paths.
    const QString name = QFileInfo(path).fileName();
    auto data = readExternalFile(path, kMaximumFileBytes);
    if (!data)
        return fail(QStringLiteral("%1: %2").arg(name, data.error().reason));
    auto parsed = parse(*data);
    if (!parsed)
        return fail(QStringLiteral("%1: %2").arg(name, parsed.error()));
    return parsed;
}

QByteArray HomographDisambiguator::serialized() const
{
    QStringList words = m_models.keys();
    words.sort();
    QByteArray out = QByteArray(kMagic) + '\n';
    for (const QString& word : words) {
        const HomographModel& m = m_models[word];
        out += "word\t" + word.toUtf8() + '\t' + m.keys.join(u'\t').toUtf8() + '\n';
        QStringList features = m.weights.keys();
        features.sort();
        for (const QString& feature : features) {
            out += feature.toUtf8();
            for (float w : m.weights[feature])
                out += '\t' + QByteArray::number(w, 'g', 4);
            out += '\n';
        }
    }
    return out;
}

} // namespace vz::tindrel
