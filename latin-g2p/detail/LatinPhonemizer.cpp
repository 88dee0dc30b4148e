/*
 * Turns a lowercase word into raw phonemes by walking it from left to right, one user-perceived
 * character at a time. The word is first put into NFC and cut into characters, so that an accented
 * letter is looked up as one unit. At each position a context rule of the language goes first,
 * then the longest letter group in its table, and a character that matches nothing is copied
 * unchanged. The public methods share one scan and differ in the language they pass to it. French
 * ends with an extra step that may drop a final consonant.
 */
#include "latin-g2p/detail/LatinPhonemizer.h"

#include "latin-g2p/detail/Characters.h"
#include "platform/unicode/Unicode.h"

#include <QHash>
#include <initializer_list>
#include <vector>

namespace vz {

namespace {

// One row of a rule table. Row order carries no meaning, because the rows go into a hash and the
// scan tries longer groups before shorter ones.
struct Entry {
    const char16_t* letters;
    const char16_t* phonemes;
};

// Letters are NFC, so the NFC form of a lowercased word compares exactly.
const Entry spanishTable[] = {
    {u"ch", u"tʃ"}, {u"ll", u"ʝ"}, {u"rr", u"rː"}, {u"qu", u"k"}, {u"gu", u"ɡ"}, {u"gü", u"ɡw"}, {u"ñ", u"ɲ"},
    {u"á", u"aː"},  {u"é", u"eː"}, {u"í", u"iː"},  {u"ó", u"oː"}, {u"ú", u"uː"}, {u"ü", u"w"},   {u"a", u"a"},
    {u"b", u"b"},   {u"c", u"k"},  {u"d", u"d"},   {u"e", u"e"},  {u"f", u"f"},  {u"g", u"ɡ"},   {u"h", u""},
    {u"i", u"i"},   {u"j", u"x"},  {u"k", u"k"},   {u"l", u"l"},  {u"m", u"m"},  {u"n", u"n"},   {u"o", u"o"},
    {u"p", u"p"},   {u"r", u"ɾ"},  {u"s", u"s"},   {u"t", u"t"},  {u"u", u"u"},  {u"v", u"b"},   {u"w", u"w"},
    {u"x", u"ks"},  {u"y", u"ʝ"},  {u"z", u"θ"},
};

// A single vowel followed by n or m has no row, since frenchNasal deals with it before the table
// is asked. Groups such as "ain" and "ion" do need rows: their second letter is a vowel, so that
// rule passes them by.
const Entry frenchTable[] = {
    {u"eau", u"oː"}, {u"aux", u"oː"}, {u"eux", u"øː"}, {u"oeu", u"œː"}, {u"ain", u"ɛ̃"},  {u"ein", u"ɛ̃"},
    {u"oin", u"wɛ̃"}, {u"ien", u"jɛ̃"}, {u"ion", u"jɔ̃"}, {u"ou", u"uː"},  {u"oi", u"waː"}, {u"ai", u"ɛː"},
    {u"ei", u"ɛː"},  {u"au", u"oː"},  {u"eu", u"øː"},  {u"ch", u"ʃ"},   {u"ph", u"f"},   {u"th", u"t"},
    {u"gn", u"ɲ"},   {u"qu", u"k"},   {u"gu", u"ɡ"},   {u"ll", u"l"},   {u"ss", u"s"},   {u"tt", u"t"},
    {u"nn", u"n"},   {u"mm", u"m"},   {u"pp", u"p"},   {u"rr", u"ʁ"},   {u"ff", u"f"},   {u"é", u"eː"},
    {u"è", u"ɛː"},   {u"ê", u"ɛː"},   {u"ë", u"ɛ"},    {u"à", u"aː"},   {u"â", u"ɑː"},   {u"ù", u"yː"},
    {u"û", u"yː"},   {u"î", u"iː"},   {u"ï", u"i"},    {u"ô", u"oː"},   {u"ü", u"yː"},   {u"ç", u"s"},
    {u"œ", u"œ"},    {u"a", u"a"},    {u"b", u"b"},    {u"c", u"k"},    {u"d", u"d"},    {u"e", u"ə"},
    {u"f", u"f"},    {u"g", u"ɡ"},    {u"h", u""},     {u"i", u"i"},    {u"j", u"ʒ"},    {u"k", u"k"},
    {u"l", u"l"},    {u"m", u"m"},    {u"n", u"n"},    {u"o", u"o"},    {u"p", u"p"},    {u"r", u"ʁ"},
    {u"s", u"s"},    {u"t", u"t"},    {u"u", u"y"},    {u"v", u"v"},    {u"w", u"w"},    {u"x", u"ks"},
    {u"y", u"i"},    {u"z", u"z"},
};

// Consonants that change before e or i are listed together with the vowel, so "ciao" is read as
// "ci", "a", "o" and gives "tʃiao".
const Entry italianTable[] = {
    {u"gli", u"ʎi"}, {u"sce", u"ʃe"}, {u"sci", u"ʃi"}, {u"ghi", u"ɡi"}, {u"ghe", u"ɡe"}, {u"chi", u"ki"},
    {u"che", u"ke"}, {u"gn", u"ɲ"},   {u"gl", u"ʎ"},   {u"sc", u"sk"},  {u"gh", u"ɡ"},   {u"ch", u"k"},
    {u"qu", u"kw"},  {u"ci", u"tʃi"}, {u"ce", u"tʃe"}, {u"gi", u"dʒi"}, {u"ge", u"dʒe"}, {u"zz", u"tːs"},
    {u"ss", u"sː"},  {u"rr", u"rː"},  {u"ll", u"lː"},  {u"nn", u"nː"},  {u"mm", u"mː"},  {u"pp", u"pː"},
    {u"tt", u"tː"},  {u"cc", u"kː"},  {u"ff", u"fː"},  {u"bb", u"bː"},  {u"dd", u"dː"},  {u"gg", u"ɡː"},
    {u"à", u"a"},    {u"è", u"ɛ"},    {u"é", u"e"},    {u"ì", u"i"},    {u"ò", u"ɔ"},    {u"ó", u"o"},
    {u"ù", u"u"},    {u"a", u"a"},    {u"b", u"b"},    {u"c", u"k"},    {u"d", u"d"},    {u"e", u"e"},
    {u"f", u"f"},    {u"g", u"ɡ"},    {u"h", u""},     {u"i", u"i"},    {u"j", u"j"},    {u"k", u"k"},
    {u"l", u"l"},    {u"m", u"m"},    {u"n", u"n"},    {u"o", u"o"},    {u"p", u"p"},    {u"r", u"r"},
    {u"s", u"s"},    {u"t", u"t"},    {u"u", u"u"},    {u"v", u"v"},    {u"w", u"w"},    {u"x", u"ks"},
    {u"y", u"i"},    {u"z", u"ts"},
};

// The four letters of "ções" set the window of 4 for this table. With a window of 3, the end of
// "lições" would fall apart into "ç", "õe" and "s".
const Entry portugueseTable[] = {
    {u"ção", u"saːw̃"}, {u"ções", u"sõːjs"}, {u"nh", u"ɲ"},   {u"lh", u"ʎ"}, {u"ch", u"ʃ"},
    {u"qu", u"k"},     {u"gu", u"ɡ"},       {u"rr", u"ʁː"},  {u"ss", u"s"}, {u"sc", u"s"},
    {u"ão", u"aːw̃"},   {u"ãe", u"aːj̃"},     {u"õe", u"oːj̃"}, {u"á", u"aː"}, {u"â", u"ɐː"},
    {u"ã", u"ɐ̃ː"},     {u"é", u"ɛː"},       {u"ê", u"eː"},   {u"í", u"iː"}, {u"ó", u"ɔː"},
    {u"ô", u"oː"},     {u"õ", u"õː"},       {u"ú", u"uː"},   {u"ç", u"s"},  {u"ou", u"oː"},
    {u"ei", u"eːj"},   {u"ai", u"aːj"},     {u"oi", u"oːj"}, {u"a", u"a"},  {u"b", u"b"},
    {u"c", u"k"},      {u"d", u"d"},        {u"e", u"e"},    {u"f", u"f"},  {u"g", u"ɡ"},
    {u"h", u""},       {u"i", u"i"},        {u"j", u"ʒ"},    {u"k", u"k"},  {u"l", u"l"},
    {u"m", u"m"},      {u"n", u"n"},        {u"o", u"o"},    {u"p", u"p"},  {u"r", u"ɾ"},
    {u"s", u"s"},      {u"t", u"t"},        {u"u", u"u"},    {u"v", u"v"},  {u"w", u"w"},
    {u"x", u"ʃ"},      {u"y", u"i"},        {u"z", u"z"},
};

struct RuleSet {
    // Length in characters of the longest letter group in the table. A longer row added without
    // raising this number would never be tried.
    int window;
    QHash<QStringView, QStringView> table;
};

// The hash keeps views and copies no text, so the entries must point to strings that outlive the
// rule set, as the literals above do. If a letter group were listed twice, the later row would
// win.
template <size_t N> RuleSet ruleSet(int window, const Entry (&entries)[N])
{
    RuleSet r{window, {}};
    r.table.reserve(qsizetype(N));
    for (const Entry& e : entries)
        r.table.insert(QStringView(e.letters), QStringView(e.phonemes));
    return r;
}

const RuleSet& rulesFor(LatinPhonemizer::Language language)
{
    // Built once per process (thread-safe statics), never changed.
    static const RuleSet spanish = ruleSet(2, spanishTable);
    static const RuleSet french = ruleSet(3, frenchTable);
    static const RuleSet italian = ruleSet(3, italianTable);
    static const RuleSet portuguese = ruleSet(4, portugueseTable);
    switch (language) {
    case LatinPhonemizer::Language::spanish:
        return spanish;
    case LatinPhonemizer::Language::french:
        return french;
    case LatinPhonemizer::Language::italian:
        return italian;
    case LatinPhonemizer::Language::portuguese:
        return portuguese;
    }
    // Reached only with a value outside the enumeration, which is then treated as Spanish.
    return spanish;
}

constexpr QStringView frenchFrontVowels = u"eiéèêëîïy";
constexpr QStringView frenchVowels = u"aeiouyéèêëàâùûîïôüœ";
constexpr QStringView iberianFrontVowels = u"eiéí";
// Compared with the last phoneme written, not with the last letter of the word.
constexpr QStringView frenchSilentFinals = u"dtsxzp";

// The word as characters: its NFC text and the start of each character.
struct Characters {
    QString text;
    // Offsets into text, so text must not change once they are computed. An empty word has the
    // single offset 0, which makes count() return 0.
    std::vector<qsizetype> bounds;
    qsizetype count() const { return qsizetype(bounds.size()) - 1; }
    // Needs i + length <= count(), because the end is read from bounds[i + length]. The view
    // points into text and lives no longer than it.
    QStringView at(qsizetype i, qsizetype length = 1) const
    {
        return QStringView(text).mid(bounds[size_t(i)], bounds[size_t(i + length)] - bounds[size_t(i)]);
    }
    // A character of several code units, such as a surrogate pair or a letter with a separate
    // combining mark, equals no single letter here.
    bool is(qsizetype i, char16_t c) const { return at(i).size() == 1 && at(i)[0] == c; }
    bool in(qsizetype i, QStringView set) const { return at(i).size() == 1 && set.contains(at(i)[0]); }
};

Characters charactersOf(const QString& word)
{
    Characters c;
    c.text = unicode::normalized(word, unicode::NormalizationForm::NFC);
    c.bounds = latin_detail::characterBoundaries(c.text);
    return c;
}

// c or g before a front vowel; returns the phonemes when the rule fires.
const char16_t* softening(const Characters& w, qsizetype i, QStringView frontVowels, const char16_t* forC,
                          const char16_t* forG)
{
    // The last character has no follower, so the rule cannot fire there. In Spanish "cena" the c
    // stands before e and gives "θ"; in "guerra" the g stands before u, so the table's "gu" takes
    // it instead.
    if (i + 1 >= w.count() || !w.in(i + 1, frontVowels))
        return nullptr;
    // A null replacement switches the rule off for that letter, as Portuguese does for g.
    if (forC && w.is(i, u'c'))
        return forC;
    if (forG && w.is(i, u'g'))
        return forG;
    return nullptr;
}

// Handles a vowel closed by n or m. The phoneme returned covers both characters, so the caller has
// to skip two.
const char16_t* frenchNasal(const Characters& w, qsizetype i)
{
    const qsizetype n = w.count();
    if (i + 1 >= n)
        return nullptr;
    // A vowel or a second n or m after the pair keeps the first vowel oral: "bon" gives "bɔ̃",
    // while "bonne" declines here and has its letters read from the table.
    if (i + 2 < n && (w.in(i + 2, frenchVowels) || w.is(i + 2, u'n') || w.is(i + 2, u'm')))
        return nullptr;
    if (!w.is(i + 1, u'n') && !w.is(i + 1, u'm'))
        return nullptr;
    if (w.is(i, u'o'))
        return u"ɔ̃";
    if (w.is(i, u'a') || w.is(i, u'e'))
        return u"ɑ̃";
    if (w.is(i, u'i'))
        return u"ɛ̃";
    if (w.is(i, u'u'))
        return u"œ̃";
    return nullptr;
}

QString scan(const QString& word, LatinPhonemizer::Language language)
{
    const RuleSet& rules = rulesFor(language);
    const Characters w = charactersOf(word);
    const qsizetype n = w.count();
    QString out;
    out.reserve(w.text.size() * 2);
    qsizetype i = 0;
    while (i < n) {
        const char16_t* context = nullptr;
        switch (language) {
        case LatinPhonemizer::Language::spanish:
            context = softening(w, i, iberianFrontVowels, u"θ", u"x");
            break;
        case LatinPhonemizer::Language::french:
            context = softening(w, i, frenchFrontVowels, u"s", u"ʒ");
            // Softening fires on c or g and the nasal rule on a vowel, so they do not compete for
            // one position. The nasal result is written here because it uses up two characters,
            // unlike the single one below.
            if (!context && (context = frenchNasal(w, i))) {
                out += QStringView(context);
                i += 2;
                continue;
            }
            break;
        case LatinPhonemizer::Language::portuguese:
            context = softening(w, i, iberianFrontVowels, u"s", nullptr);
            break;
        // The table's own groups with e and i cover what softening does for the other languages.
        case LatinPhonemizer::Language::italian:
            break;
        }
        if (context) {
            out += QStringView(context);
            i += 1;
            continue;
        }
        bool matched = false;
        // The limit n - i keeps at() inside the word near its end, and trying the longest group
        // first lets "sci" win over "sc".
        for (qsizetype length = std::min<qsizetype>(rules.window, n - i); length >= 1; --length) {
            auto it = rules.table.constFind(w.at(i, length));
            // The test is for a row, not for non-empty phonemes: "h" has a row with an empty
            // result, so it is consumed silently rather than copied.
            if (it != rules.table.constEnd()) {
                out += *it;
                i += length;
                matched = true;
                break;
            }
        }
        if (!matched) {
            out += w.at(i);
            i += 1;
        }
    }
    // Works on the phonemes: "chat" has become "ʃat" and loses its "t", while "x" has become "ks"
    // and ends as "k". At least two characters are required, so a lone "t" survives.
    if (language == LatinPhonemizer::Language::french && !out.isEmpty() &&
        frenchSilentFinals.contains(out.back()) && latin_detail::characterCount(out) >= 2)
        out.chop(1);
    return out;
}

} // namespace

QString LatinPhonemizer::phonemizeSpanish(const QString& word)
{
    return scan(word, Language::spanish);
}
QString LatinPhonemizer::phonemizeFrench(const QString& word)
{
    return scan(word, Language::french);
}
QString LatinPhonemizer::phonemizeItalian(const QString& word)
{
    return scan(word, Language::italian);
}
QString LatinPhonemizer::phonemizePortuguese(const QString& word)
{
    return scan(word, Language::portuguese);
}
// The tables hold lowercase letters only, so a capital would be copied through as an unknown
// character. Decomposed accents are fine, because the scan composes them first.
QString LatinPhonemizer::phonemize(const QString& lowercaseWord) const
{
    return scan(lowercaseWord, language);
}

} // namespace vz
