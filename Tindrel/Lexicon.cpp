/*
 * Turns one word token into a phoneme string and a rating, using a gold and a silver dictionary,
 * fixed rules for short function words and rules for the endings s, ed and ing. A call enters at
 * phonemes(), which tidies the spelling and hands the word to wordPhonemes(); that tries the
 * special cases, then isKnown() and lookup(), then the endings, which look up a stem and append to
 * its sounds. Numbers are tried last. The constructor fills both tables, and the lookups here only
 * read them. A reading without phonemes lets the caller try its next step.
 */
#include "Tindrel/Lexicon.h"

#include "Tindrel/DataResourcesUtil.h"
#include "Tindrel/detail/StressMarks.h"
#include "Tindrel/detail/WordClasses.h"
#include "platform/unicode/Unicode.h"

#include <nlohmann/json.hpp>

#include <future>

namespace vz::tindrel {

namespace {

bool isAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Characters are grapheme clusters; ASCII text needs no segmentation.
qsizetype charCount(const QString& s)
{
    return isAscii(s) ? s.size() : unicode::graphemeCount(s);
}

const QHash<QString, QString>& symbolWords()
{
    static const QHash<QString, QString> table = {{"%", "percent"}, {"&", "and"}, {"+", "plus"}, {"@", "at"}};
    return table;
}

const QHash<QString, QString>& punctuationWords()
{
    static const QHash<QString, QString> table = {{".", "dot"}, {"/", "slash"}};
    return table;
}

bool isLexiconCharacterCode(char32_t c)
{
    return c == 39 || c == 45 || (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
}

bool containsNumberChar(const QString& s)
{
    for (const unicode::Scalar& sc : unicode::scalars(s))
        if (QChar::isNumber(sc.value))
            return true;
    return false;
}

QString withoutLast(const QString& s, qsizetype n)
{
    return s.left(s.size() - n);
}

} // namespace

// The American set alone holds O, æ, ɾ, ᵻ and ʔ; the British one alone holds Q, a, ɒ and ː. The
// ending rules follow the same split, which is why addS() picks ᵻ or ɪ by accent. Each symbol is
// one UTF-16 unit, so a QChar comparison is enough.
const QString& Lexicon::usPhonemeInventory()
{
    static const QString inventory = QStringLiteral("AIOWYbdfhijklmnpstuvwzæðŋɑɔəɛɜɡɪɹɾʃʊʌʒʤʧˈˌθᵊᵻʔ");
    return inventory;
}

const QString& Lexicon::gbPhonemeInventory()
{
    static const QString inventory = QStringLiteral("AIQWYabdfhijklmnpstuvwzðŋɑɒɔəɛɜɡɪɹʃʊʌʒʤʧˈˌːθᵊ");
    return inventory;
}

const QHash<QString, CurrencyUnit>& Lexicon::currencyUnits()
{
    static const QHash<QString, CurrencyUnit> table = {
        {QStringLiteral("$"), {"dollar", "cent"}},
        {QStringLiteral("£"), {"pound", "pence"}},
        {QStringLiteral("€"), {"euro", "cent"}},
    };
    return table;
}

// Sounds after which an American t turns into ɾ before ed and ing. ɹ is among them, so "stˈɑɹt"
// gives "stˈɑɹɾɪŋ", while a t after n stays.
const QString& Lexicon::flapVowels()
{
    static const QString vowels = QStringLiteral("AIOWYiuæɑəɛɪɹʊʌ");
    return vowels;
}

// Tells two kinds of absence apart: a null pointer means the key is not there, a pointer to an
// empty optional means the key is listed without a reading. The pointer refers into tagged and
// lasts only while that list is unchanged.
const std::optional<QString>* LexiconEntry::value(const QString& key) const
{
    for (const auto& [k, v] : tagged)
        if (k == key)
            return &v;
    return nullptr;
}

LexiconEntry LexiconEntry::fromJson(const nlohmann::json& value)
{
    LexiconEntry entry;
    if (value.is_string()) {
        entry.kind = Kind::Phonemes;
        entry.phonemes = QString::fromStdString(value.get_ref<const std::string&>());
    } else if (value.is_object()) {
        entry.kind = Kind::Tagged;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A value that is not a string, such as null, is kept as an empty optional rather than
            // skipped, so the key still counts as present.
            std::optional<QString> reading;
            if (it.value().is_string())
                reading = QString::fromStdString(it.value().get_ref<const std::string&>());
            entry.tagged.emplace_back(QString::fromStdString(it.key()), std::move(reading));
        }
    }
    return entry;
}

LexiconDictionary lexiconDictionary(const nlohmann::json& object)
{
    LexiconDictionary d;
    if (!object.is_object())
        return d;
    d.reserve(qsizetype(object.size()));
    for (auto it = object.begin(); it != object.end(); ++it)
        d.insert(QString::fromStdString(it.key()), LexiconEntry::fromJson(it.value()));
    return d;
}

// Lower-cases everything first, so "hELLO" becomes "Hello". Only the first character after a space
// can change: "o'neil" gives "O'neil", and "'tis" stays as it is because the apostrophe uses up
// the word start.
QString Lexicon::capitalized(const QString& word)
{
    QString out = word.toLower();
    bool atWordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isSpace()) {
            atWordStart = true;
        } else if (atWordStart) {
            atWordStart = false;
            if (c.isLetter() && !c.isSurrogate()) {
                const QString upper = QString(c).toUpper();
                out.replace(i, 1, upper);
                // The upper case can be longer than the letter, as ß becomes SS, so the index
                // skips what was added.
                i += upper.size() - 1;
            }
        }
    }
    return out;
}

namespace {

// The case variant of one key, or nothing. ASCII keys, nearly all of them, are decided without
// building their lower-case and capitalised forms.
std::optional<QString> caseVariant(const QString& key)
{
    if (isAscii(key)) {
        // capitalShape: the key equals its capitalised form (upper case exactly where a word
        // starts with a letter).
        bool anyUpper = false, capitalShape = true, wordStart = true;
        for (const QChar c : key) {
            if (c.isSpace()) {
                wordStart = true;
                continue;
            }
            const bool upper = c >= u'A' && c <= u'Z';
            const bool lower = c >= u'a' && c <= u'z';
            anyUpper = anyUpper || upper;
            if ((wordStart && lower) || (!wordStart && upper))
                capitalShape = false;
            wordStart = false;
        }
        // Without capitals, "hello" gives "Hello", and "'tis" gives nothing since capitalising
        // does not alter it. With capitals, "Hello" gives "hello", while "USA" and "iPhone" have
        // no variant.
        if (!anyUpper)
            return capitalShape ? std::nullopt : std::optional<QString>(Lexicon::capitalized(key));
        return capitalShape ? std::optional<QString>(key.toLower()) : std::nullopt;
    }
    const QString lower = key.toLower();
    const QString capital = Lexicon::capitalized(key);
    if (key == lower && key != capital)
        return capital;
    if (key == Lexicon::capitalized(lower))
        return lower;
    return std::nullopt;
}

} // namespace

LexiconDictionary Lexicon::addingCaseVariants(LexiconDictionary dictionary)
{
    // The entries are pointed to, not copied, so nothing may be inserted until copies has been
    // filled: growing the hash can move its values and leave these pointers dangling.
    std::vector<std::pair<QString, const LexiconEntry*>> variants;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (it.key().size() < 2 || (!isAscii(it.key()) && unicode::graphemeCount(it.key()) < 2))
            continue;
        if (auto variant = caseVariant(it.key()))
            variants.emplace_back(std::move(*variant), &it.value());
    }
    // The dictionary's own keys win over variants.
    std::vector<std::pair<QString, LexiconEntry>> copies;
    copies.reserve(variants.size());
    for (auto& [key, entry] : variants)
        if (!dictionary.contains(key))
            copies.emplace_back(std::move(key), *entry);
    dictionary.reserve(dictionary.size() + qsizetype(copies.size()));
    for (auto& [key, entry] : copies)
        dictionary.insert(std::move(key), std::move(entry));
    return dictionary;
}

LexiconDictionary Lexicon::addingCaseVariants(const nlohmann::json& dictionary)
{
    return addingCaseVariants(lexiconDictionary(dictionary));
}

// Prebuilt tables load in a few milliseconds; without them the gold and silver dictionaries are
// parsed side by side, so start-up waits for the larger one alone.
Lexicon::Prepared Lexicon::prepare(bool british, const std::optional<QString>& resourceDirectory)
{
    // The task gets its own copies of the arguments. Should goldTable() throw, the future's
    // destructor still waits for the task; an exception inside the task surfaces at get().
    auto silver = std::async(std::launch::async, [british, resourceDirectory] {
        return DataResourcesUtil::silverTable(british, resourceDirectory);
    });
    LexiconTable gold = DataResourcesUtil::goldTable(british, resourceDirectory);
    return {std::move(gold), silver.get()};
}

Lexicon::Lexicon(bool british, const std::optional<QString>& resourceDirectory)
    : Lexicon(british, prepare(british, resourceDirectory))
{
}

Lexicon::Lexicon(bool british, Prepared prepared)
    : british(british), golds(std::move(prepared.golds)), silvers(std::move(prepared.silvers)),
      vocab(british ? gbPhonemeInventory() : usPhonemeInventory())
{
}

Lexicon::Lexicon(bool british, const nlohmann::json& gold, const nlohmann::json& silver)
    : Lexicon(british, lexiconDictionary(gold), lexiconDictionary(silver))
{
}

// Dictionaries handed in directly get their case variants here, before they become tables. Tables
// from prepare() are used as they were loaded.
Lexicon::Lexicon(bool british, LexiconDictionary gold, LexiconDictionary silver)
    : Lexicon(british, Prepared{LexiconTable::fromDictionary(addingCaseVariants(std::move(gold))),
                                LexiconTable::fromDictionary(addingCaseVariants(std::move(silver)))})
{
}

std::optional<LexiconEntryView> Lexicon::gold(QStringView word) const
{
    return golds.find(word);
}

std::optional<LexiconEntryView> Lexicon::silver(QStringView word) const
{
    return silvers.find(word);
}

std::optional<QString> Lexicon::goldPhonemes(const QString& word) const
{
    const auto e = gold(word);
    if (e && e->kind() == LexiconEntry::Kind::Phonemes)
        return e->phonemes();
    return std::nullopt;
}

// --- token to phonemes ---

Reading Lexicon::phonemes(const MToken& token, const TokenContext& context) const
{
    QString word = token.meta.alias.value_or(token.text);
    // The ending rules and isKnown() test for the straight apostrophe only, so curly ones are
    // folded before anything else looks at the word.
    word.replace(QChar(0x2018), u'\'').replace(QChar(0x2019), u'\'');
    if (!isAscii(word)) {
        word = unicode::normalized(word, unicode::NormalizationForm::NFKC);
        // Decimal digits of other scripts become ASCII, an Arabic-Indic three turning into 3. The
        // result is built apart because the scalar offsets refer to word as it stood when the loop
        // began.
        QString digits;
        for (const unicode::Scalar& s : unicode::scalars(word)) {
            const int value = QChar::digitValue(s.value);
            if (QChar::isNumber(s.value) && value >= 0 && value <= 9)
                digits.append(QChar(u'0' + value));
            else
                digits.append(word.mid(s.offset, s.width));
        }
        word = digits;
    }
    std::optional<double> capsStress;
    // "Hello" takes the first of the two stresses, "HELLO" the second, and so does a lone capital
    // such as "A". A word without capitals gets none.
    if (word != word.toLower())
        capsStress = word == word.toUpper() ? capStresses.second : capStresses.first;

    const WordTag tag(token.tag, token.fineTag, token.reading);
    Reading r = wordPhonemes(word, tag, capsStress, &context);
    // The word path comes first, so a token is read as a number only when that path gave no
    // reading. The currency is appended to words here, while numberPhonemes() receives it as an
    // argument.
    if (r.phonemes)
        return {applyStress(appendCurrency(r.phonemes, token.meta.currency), token.meta.stress), r.rating};
    if (isNumber(word, token.meta.is_head)) {
        Reading n = numberPhonemes(word, token.meta.currency, token.meta.is_head, token.meta.num_flags);
        return {applyStress(n.phonemes, token.meta.stress), n.rating};
    }
    return {};
}

std::optional<QString> Lexicon::appendCurrency(const std::optional<QString>& phonemes,
                                               const std::optional<QString>& currency) const
{
    if (!phonemes || !currency)
        return phonemes;
    const auto it = currencyUnits().constFind(*currency);
    if (it == currencyUnits().constEnd())
        return phonemes;
    // The unit is read through its plural, "$" as "dollars", without tag, stress or context. An
    // unknown sign or an unreadable unit leaves the phonemes unchanged instead of losing the word.
    const Reading unit = stemS(it->whole + QLatin1Char('s'), {}, std::nullopt, nullptr);
    if (!unit.phonemes)
        return phonemes;
    return *phonemes + QLatin1Char(' ') + *unit.phonemes;
}

Reading Lexicon::wordPhonemes(const QString& word, const WordTag& tag, std::optional<double> stress,
                              const TokenContext* context) const
{
    if (Reading special = specialCasePhonemes(word, tag, stress, context); special.phonemes)
        return special;

    QString w = word;
    const QString lower = word.toLower();
    auto onlyLetters = [&] {
        for (const unicode::Scalar& s : unicode::scalars(word))
            if (s.value != '\'' && !QChar::isLetter(s.value) && !QChar::isMark(s.value))
                return false;
        return true;
    };
    auto onlyFirstCapital = [&] {
        const QString rest = word.mid(1);
        return rest == rest.toLower();
    };
    // Capitals are dropped when no table lists the word as written but its lower-case form can be
    // read. An unlisted "WALKING" would otherwise pass isKnown() as a run of capitals and be
    // spelled letter by letter; as "walking" it reaches stemIng(). Named entities under 8
    // characters keep their capitals.
    if (charCount(word) >= 2 && word != lower && onlyLetters() &&
        !(tag.tag && isNamedEntityTag(tag.tag) && charCount(word) < 8) && !golds.contains(word) &&
        !silvers.contains(word) && (word == word.toUpper() || onlyFirstCapital())) {
        const bool lowerReadable =
            golds.contains(lower) || silvers.contains(lower) || stemS(lower, tag, stress, context).phonemes ||
            stemEd(lower, tag, stress, context).phonemes || stemIng(lower, tag, stress, context).phonemes;
        if (lowerReadable)
            w = lower;
    }

    // The dictionary spells some possessives with one of the word's readings ("suspect's" as the
    // verb): a homograph read by its context keeps the reading chosen for it.
    if (!tag.reading.isEmpty() && w.endsWith(QLatin1String("'s")))
        if (const auto stem = gold(withoutLast(w, 2)); stem && stem->has(tag.reading))
            if (Reading s = stemS(w, tag, stress, context); s.phonemes)
                return s;
    if (isKnown(w))
        return lookup(w, tag, stress, context);
    // "dogs'" is tried as "dog's" first, then by the next step as "dogs", each only if isKnown()
    // accepts it.
    if (w.endsWith(QLatin1String("s'"))) {
        const QString form = withoutLast(w, 2) + QStringLiteral("'s");
        if (isKnown(form))
            return lookup(form, tag, stress, context);
    }
    if (w.endsWith(u'\'')) {
        const QString form = withoutLast(w, 1);
        if (isKnown(form))
            return lookup(form, tag, stress, context);
    }
    if (Reading s = stemS(w, tag, stress, context); s.phonemes)
        return s;
    if (Reading e = stemEd(w, tag, stress, context); e.phonemes)
        return e;
    return stemIng(w, tag, stress ? stress : std::optional<double>(0.5), context);
}

// An empty reading here means that no rule settled the word, and wordPhonemes() carries on. The
// fixed readings are rated 4, like a gold entry, and ignore the stress value passed in.
Reading Lexicon::specialCasePhonemes(const QString& word, const WordTag& tag, std::optional<double> stress,
                                     const TokenContext* context) const
{
    // fv has three states: true or false when it is known whether a vowel sound follows, empty
    // when it is not. Testing fv itself therefore differs from testing fv == true.
    std::optional<bool> fv;
    if (context && context->futureVowel)
        fv = *context->futureVowel;
    const std::optional<NLTag> t = tag.tag;

    // Row 1, 2: punctuation and symbols spoken as words.
    if ((word == u"." || word == u"/") && t == NLTag::Punctuation)
        return lookup(punctuationWords().value(word), {}, -0.5, context);
    if (const auto it = symbolWords().constFind(word); it != symbolWords().constEnd())
        return lookup(*it, {}, std::nullopt, context);

    // Row 3: dotted abbreviations.
    {
        // Outer dots are set aside so that "etc." does not count as dotted inside. "U.S." splits
        // into U and S and is spelled out; "end.Then" has parts longer than 2 and leaves without a
        // reading. A word with a digit, such as "3.5", skips this rule.
        qsizetype a = 0, b = word.size();
        while (a < b && word.at(a) == u'.')
            ++a;
        while (b > a && word.at(b - 1) == u'.')
            --b;
        if (QStringView(word).mid(a, b - a).contains(u'.') && !containsNumberChar(word)) {
            const QStringList parts = word.split(u'.', Qt::SkipEmptyParts);
            const bool shortParts =
                std::all_of(parts.begin(), parts.end(), [](const QString& p) { return charCount(p) <= 2; });
            if (shortParts)
                return spelledOutPhonemes(word);
            return {};
        }
    }

    if (word == u"a" || word == u"A")
        return {t == NLTag::Determiner ? QStringLiteral("ɐ") : QStringLiteral("ˈA"), 4};
    if (word == u"am" || word == u"Am" || word == u"AM") {
        // All in capitals it is the meridiem, which the speech text normaliser writes for "a.m." ("nine
        // AM", where the tagger finds the verb); only a sentence all in capitals ("I AM") loses the verb.
        if (word == u"AM" || (t && pennTreebankTag(t, word).startsWith(QLatin1String("NN"))))
            return spelledOutPhonemes(word);
        // The weak form needs fv to be known, not true. With nothing known to follow, the gold
        // form is used.
        if (fv && word == u"am" && (!stress || *stress <= 0))
            return {QStringLiteral("ɐm"), 4};
        return {goldPhonemes(QStringLiteral("am")).value_or(QStringLiteral("ɐm")), 4};
    }
    if (word == u"an" || word == u"An" || word == u"AN") {
        if (word == u"AN" && t && pennTreebankTag(t, word).startsWith(QLatin1String("NN")))
            return spelledOutPhonemes(word);
        return {QStringLiteral("ɐn"), 4};
    }
    if (word == u"I" && t == NLTag::Pronoun && personalPronounWords().contains(QStringLiteral("i")))
        return {QStringLiteral("ˌI"), 4};
    if ((word == u"by" || word == u"By" || word == u"BY") && parentTag(t, word) == u"ADV")
        return {QStringLiteral("bˈI"), 4};
    if (word == u"to" || word == u"To" || (word == u"TO" && t == NLTag::Preposition)) {
        // The vowel is ʊ before a vowel sound and ə before any other. With nothing known to
        // follow, "to" takes its gold form, whereas "the" below settles on ðə.
        if (fv == true)
            return {QStringLiteral("tʊ"), 4};
        if (fv == false)
            return {QStringLiteral("tə"), 4};
        return {goldPhonemes(QStringLiteral("to")).value_or(QStringLiteral("to")), 4};
    }
    if (word == u"in" || word == u"In" || (word == u"IN" && !(t && isNamedEntityTag(t)))) {
        // The stress is lost only for a preposition with a known following sound; otherwise the
        // word is ˈɪn.
        const bool unmarked = t && fv && t == NLTag::Preposition;
        return {unmarked ? QStringLiteral("ɪn") : QStringLiteral("ˈɪn"), 4};
    }
    if (word == u"the" || word == u"The" || (word == u"THE" && t == NLTag::Determiner))
        return {fv == true ? QStringLiteral("ði") : QStringLiteral("ðə"), 4};
    if (t == NLTag::Preposition) {
        static const unicode::Regex versus = unicode::Regex::fromLiteral(QStringLiteral("(?i)vs\\.?$"));
        if (versus.contains(word))
            return lookup(QStringLiteral("versus"), {}, std::nullopt, context);
    }
    if (word == u"used" || word == u"Used" || word == u"USED") {
        const auto e = gold(u"used");
        if (!e || e->kind() != LexiconEntry::Kind::Tagged)
            return {};
        if ((t == NLTag::Verb || t == NLTag::Adjective) && context && context->futureTo)
            if (auto v = e->reading(u"VBD"))
                return {std::move(*v), 4};
        if (auto v = e->reading(u"DEFAULT"))
            return {std::move(*v), 4};
        return {};
    }
    return {};
}

// Maps the tag to the keys that tagged entries are searched with. DT, VBD, VBN and VBP are
// returned before the VB test, which would fold the verb forms into VERB. If the entry lacks the
// key, lookup() falls back to DEFAULT.
QString Lexicon::parentTag(std::optional<NLTag> tag, const QString& word)
{
    if (!tag)
        return QStringLiteral("XX");
    const QString t = pennTreebankTag(tag, word);
    if (t == u"DT" || t == u"VBD" || t == u"VBN" || t == u"VBP")
        return t;
    if (t.startsWith(QLatin1String("VB")))
        return QStringLiteral("VERB");
    if (t.startsWith(QLatin1String("NN")))
        return QStringLiteral("NOUN");
    if (t.startsWith(QLatin1String("ADV")) || t.startsWith(QLatin1String("RB")))
        return QStringLiteral("ADV");
    if (t.startsWith(QLatin1String("ADJ")) || t.startsWith(QLatin1String("JJ")))
        return QStringLiteral("ADJ");
    return QStringLiteral("XX");
}

Reading Lexicon::lookup(const QString& wordIn, const WordTag& tag, std::optional<double> stress,
                        const TokenContext* context) const
{
    QString word = wordIn;
    bool name = false;
    // Capitals that gold does not list are looked up in lower case. For a named entity, silver is
    // then not consulted and a gold reading without primary stress is passed over below, so "WHO"
    // as a name is spelled out if gold has only an unstressed "who".
    if (word == word.toUpper() && !golds.contains(word)) {
        word = word.toLower();
        name = tag.tag && isNamedEntityTag(tag.tag);
    }
    std::optional<LexiconEntryView> entry = gold(word);
    int rating = 4;
    if (!entry && !name) {
        entry = silver(word);
        rating = 3;
    }
    std::optional<QString> phonemes;
    if (entry && entry->kind() == LexiconEntry::Kind::Phonemes) {
        phonemes = entry->phonemes();
    } else if (entry && entry->kind() == LexiconEntry::Kind::Tagged) {
        // Later assignments win: the lexical class, then the past or participle form, then None
        // when there is a context but nothing is known to follow, and last the reading set on the
        // tag.
        QString key = parentTag(tag.tag, wordIn);
        // The tagger's past and participle forms pick a reading the lexical class cannot ("have read").
        if (tag.tag == NLTag::Verb && (tag.fine == u"VBD" || tag.fine == u"VBN") && entry->has(tag.fine))
            key = tag.fine;
        if (context && !context->futureVowel && entry->has(u"None"))
            key = QStringLiteral("None");
        if (!tag.reading.isEmpty() && entry->has(tag.reading))
            key = tag.reading;
        // A key whose value is null gives no phonemes; only a missing key falls back to the default.
        if (entry->has(key))
            phonemes = entry->reading(key);
        else
            phonemes = entry->reading(u"DEFAULT");
    }
    // A spelled reading is returned with its own stress and rating, without the stress asked for.
    // If spelling fails, whatever was found before is used, possibly nothing.
    if (!phonemes || (name && !phonemes->contains(kPrimaryStress))) {
        Reading spelled = spelledOutPhonemes(word);
        if (spelled.phonemes)
            return spelled;
    }
    return {applyStress(phonemes, stress), rating};
}

// True when lookup() has something to work with, which includes spelling letters, so it is wider
// than being listed. "NASA" and "iOS" pass because everything after the first character is in
// capitals; "Abcd" passes only if a table lists it.
bool Lexicon::isKnown(const QString& word) const
{
    if (golds.contains(word) || symbolWords().contains(word) || silvers.contains(word))
        return true;
    if (word.isEmpty())
        return false;
    if (isAscii(word)) {
        for (QChar c : word)
            if (!isLexiconCharacterCode(c.unicode()))
                return false;
    } else {
        // Only the first scalar of a cluster is tested: an e with a separate accent mark passes, a
        // precomposed é does not.
        for (const unicode::Range& r : unicode::graphemeClusters(word)) {
            const unicode::Scalar first = unicode::scalars(word.mid(r.location, r.length)).front();
            if (!isLexiconCharacterCode(first.value))
                return false;
        }
    }
    if (charCount(word) == 1)
        return true;
    if (word == word.toUpper() && golds.contains(word.toLower()))
        return true;
    const QString rest = word.mid(1);
    return rest == rest.toUpper();
}

Reading Lexicon::spelledOutPhonemes(const QString& word) const
{
    QString joined;
    for (const unicode::Scalar& s : unicode::scalars(word)) {
        if (!QChar::isLetter(s.value))
            continue;
        // One letter without a plain gold entry under its capital abandons the whole word, so no
        // letter goes missing unnoticed.
        const std::optional<QString> letter = goldPhonemes(word.mid(s.offset, s.width).toUpper());
        if (!letter)
            return {};
        joined += *letter;
    }
    // A word without letters gives an empty but present string, which lookup() accepts as a
    // reading; addS(), addEd() and addIng() turn it into none.
    if (joined.isEmpty())
        return {QString(), 3};
    QString stressed = *applyStress(joined, 0.0);
    // The last secondary mark is raised to primary, so the main stress of a run of letters falls
    // on the last one that carries such a mark. Without one the string stays as it is.
    const qsizetype last = stressed.lastIndexOf(kSecondaryStress);
    if (last >= 0)
        stressed[last] = kPrimaryStress;
    return {stressed, 3};
}

// Reads the tables alone, without tag, stress or endings. Gold is searched in full before silver,
// so its DEFAULT reading beats a plain silver entry.
std::optional<QString> Lexicon::dictionaryPhonemes(const QString& word) const
{
    const QString lower = word.toLower();
    for (const LexiconTable* d : {&golds, &silvers}) {
        auto plain = [&](const QString& key) -> std::optional<QString> {
            const auto e = d->find(key);
            if (e && e->kind() == LexiconEntry::Kind::Phonemes)
                return e->phonemes();
            return std::nullopt;
        };
        if (auto p = plain(lower))
            return p;
        if (auto p = plain(word))
            return p;
        const auto e = d->find(lower);
        if (e && e->kind() == LexiconEntry::Kind::Tagged)
            if (auto v = e->reading(u"DEFAULT"))
                return v;
    }
    return std::nullopt;
}

// --- stems and endings ---

Reading Lexicon::stemS(const QString& word, const WordTag& tag, std::optional<double> stress,
                       const TokenContext* context) const
{
    const qsizetype n = charCount(word);
    if (n < 3 || !word.endsWith(u's'))
        return {};
    QString stem;
    // The order of the tests matters: "movies" stops at "movie", while "cities" goes on to "city"
    // when "citie" is unknown. "PCs" works too, because isKnown() accepts "PC" as capitals. The ss
    // guard keeps "glass" whole.
    if (!word.endsWith(QLatin1String("ss")) && isKnown(withoutLast(word, 1)))
        stem = withoutLast(word, 1);
    else if ((word.endsWith(QLatin1String("'s")) ||
              (n > 4 && word.endsWith(QLatin1String("es")) && !word.endsWith(QLatin1String("ies")))) &&
             isKnown(withoutLast(word, 2)))
        stem = withoutLast(word, 2);
    else if (n > 4 && word.endsWith(QLatin1String("ies")) && isKnown(withoutLast(word, 3) + u'y'))
        stem = withoutLast(word, 3) + u'y';
    else
        return {};
    const Reading r = lookup(stem, tag, stress, context);
    return {addS(r.phonemes), r.rating};
}

Reading Lexicon::stemEd(const QString& word, const WordTag& tag, std::optional<double> stress,
                        const TokenContext* context) const
{
    const qsizetype n = charCount(word);
    if (n < 4 || !word.endsWith(u'd'))
        return {};
    QString stem;
    // "baked" loses only its d and gives "bake"; "walked" fails as "walke" and gives "walk". The
    // eed test stops "speed" from being cut to "spe".
    if (!word.endsWith(QLatin1String("dd")) && isKnown(withoutLast(word, 1)))
        stem = withoutLast(word, 1);
    else if (n > 4 && word.endsWith(QLatin1String("ed")) && !word.endsWith(QLatin1String("eed")) &&
             isKnown(withoutLast(word, 2)))
        stem = withoutLast(word, 2);
    else
        return {};
    const Reading r = lookup(stem, tag, stress, context);
    return {addEd(r.phonemes), r.rating};
}

Reading Lexicon::stemIng(const QString& word, const WordTag& tag, std::optional<double> stress,
                         const TokenContext* context) const
{
    const qsizetype n = charCount(word);
    if (n < 5 || !word.endsWith(QLatin1String("ing")))
        return {};
    static const unicode::Regex doubled =
        unicode::Regex::fromLiteral(QStringLiteral("([bcdgklmnprstvxz])\\1ing$|cking$"));
    QString stem;
    // A word of 5 characters may not simply lose ing, or "using" would become "us"; it goes on to
    // "use". "running" needs its doubled consonant reduced to give "run", and the cking pattern
    // does the same for "picnicking", giving "picnic".
    if (n > 5 && isKnown(withoutLast(word, 3)))
        stem = withoutLast(word, 3);
    else if (isKnown(withoutLast(word, 3) + u'e'))
        stem = withoutLast(word, 3) + u'e';
    else if (n > 5 && doubled.contains(word) && isKnown(withoutLast(word, 4)))
        stem = withoutLast(word, 4);
    else
        return {};
    const Reading r = lookup(stem, tag, stress, context);
    return {addIng(r.phonemes), r.rating};
}

std::optional<QString> Lexicon::addS(const std::optional<QString>& phonemes) const
{
    if (!phonemes || phonemes->isEmpty())
        return std::nullopt;
    const QChar last = phonemes->back();
    // The last sound decides: "kˈæt" takes s, "bˈʌs" takes ᵻz or ɪz by accent, and "dˈɔɡ" falls
    // through to z.
    if (QStringLiteral("ptkfθ").contains(last))
        return *phonemes + u's';
    if (QStringLiteral("szʃʒʧʤ").contains(last))
        return *phonemes + (british ? QStringLiteral("ɪz") : QStringLiteral("ᵻz"));
    return *phonemes + u'z';
}

std::optional<QString> Lexicon::addEd(const std::optional<QString>& phonemes) const
{
    if (!phonemes || phonemes->isEmpty())
        return std::nullopt;
    const QString& p = *phonemes;
    const QChar last = p.back();
    if (QStringLiteral("pkfθʃsʧ").contains(last))
        return p + u't';
    if (last == u'd')
        return p + (british ? QStringLiteral("ɪd") : QStringLiteral("ᵻd"));
    if (last == u't') {
        // The size test must come before p.at(p.size() - 2), which needs two units. In American,
        // "wˈAt" has A before the t and becomes "wˈAɾᵻd"; "wˈɑnt" has n there and becomes
        // "wˈɑntᵻd".
        if (british || p.size() == 1)
            return p + QStringLiteral("ɪd");
        if (flapVowels().contains(p.at(p.size() - 2)))
            return p.chopped(1) + QStringLiteral("ɾᵻd");
        return p + QStringLiteral("ᵻd");
    }
    return p + u'd';
}

std::optional<QString> Lexicon::addIng(const std::optional<QString>& phonemes) const
{
    if (!phonemes || phonemes->isEmpty())
        return std::nullopt;
    const QString& p = *phonemes;
    if (british) {
        // A British stem ending in ə or ː gives no reading, so stemIng() returns none instead of
        // joining that sound to ɪŋ.
        if (p.back() == u'ə' || p.back() == u'ː')
            return std::nullopt;
        return p + QStringLiteral("ɪŋ");
    }
    // The same flap as in addEd(): "wˈAt" gives "wˈAɾɪŋ". A stem that is only t keeps it.
    if (p.size() > 1 && p.back() == u't' && flapVowels().contains(p.at(p.size() - 2)))
        return p.chopped(1) + QStringLiteral("ɾɪŋ");
    return p + QStringLiteral("ɪŋ");
}

} // namespace vz::tindrel
