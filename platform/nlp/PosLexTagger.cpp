#include "platform/nlp/PosLexTagger.h"

#include <QFile>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vz::nlp {

namespace {

// Tag indices of the model's tag set, in the order its trigram file lists them.
constexpr int kTagCount = 38;
const std::array<const char*, kTagCount> kTagNames = {
    "nn",  "punc", "nnp", "dt",  "in",  "jj",  "nns", "cd",  "rb",  "vbd", "vb", "prp",  "cc",
    "of",  "to",   "vbz", "vbn", "vbg", "vbp", "md",  "pos", "wdt", "jjr", "wp", "nnps", "wrb",
    "jjs", "rbr",  "rp",  "ex",  "rbs", "pdt", "fw",  "1",   "uh",  "sym", "ls", "2",
};

int tagIndex(QStringView name)
{
    for (int i = 0; i < kTagCount; ++i)
        if (name == QLatin1String(kTagNames[i]))
            return i;
    return -1;
}

enum Tag : int {
    NN = 0,
    PUNC = 1,
    NNP = 2,
    DT = 3,
    IN = 4,
    JJ = 5,
    NNS = 6,
    CD = 7,
    RB = 8,
    VBD = 9,
    VB = 10,
    PRP = 11,
    CC = 12,
    OF = 13,
    TO = 14,
    VBZ = 15,
    VBN = 16,
    VBG = 17,
    VBP = 18,
    MD = 19,
    POS = 20,
    WDT = 21,
    JJR = 22,
    WP = 23,
    NNPS = 24,
    WRB = 25,
    JJS = 26,
    RBR = 27,
    RP = 28,
    EX = 29,
    RBS = 30,
    PDT = 31,
    FW = 32,
    UH = 34,
    SYM = 35,
    LS = 36,
};

struct Candidate {
    int tag;
    float score; // log likelihood of the word given the tag
};

} // namespace

struct PosLexTagger::Model {
    QHash<QString, std::vector<Candidate>> lexicon;
    std::vector<float> trigram; // log P(c | a, b) at (a * N + b) * N + c
    float transition(int a, int b, int c) const
    {
        return trigram[(size_t(a) * kTagCount + b) * kTagCount + c];
    }
};

namespace {

using Model = PosLexTagger::Model;

bool parseLexicon(const QString& path, Model& model)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    const char* p = data.constData();
    const char* end = p + data.size();
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
        if (!lineEnd)
            lineEnd = end;
        // ("word" ((tag logp) (tag logp) ) () )
        const char* q = p;
        if (lineEnd - q > 2 && q[0] == '(' && q[1] == '"') {
            q += 2;
            QByteArray word;
            while (q < lineEnd && *q != '"') {
                if (*q == '\\' && q + 1 < lineEnd)
                    ++q;
                word.append(*q++);
            }
            std::vector<Candidate> candidates;
            while (q < lineEnd) {
                const char* open = static_cast<const char*>(memchr(q, '(', size_t(lineEnd - q)));
                if (!open)
                    break;
                q = open + 1;
                if (q < lineEnd && *q == '(')
                    continue;
                const char* space = static_cast<const char*>(memchr(q, ' ', size_t(lineEnd - q)));
                const char* close = static_cast<const char*>(memchr(q, ')', size_t(lineEnd - q)));
                if (!space || !close || space > close)
                    break;
                const int tag = tagIndex(QString::fromLatin1(q, space - q));
                const double score = QByteArray(space + 1, close - space - 1).trimmed().toDouble();
                if (tag >= 0 && tag != 33 && tag != 37)
                    candidates.push_back({tag, float(score)});
                q = close + 1;
            }
            if (!candidates.empty())
                model.lexicon.insert(QString::fromUtf8(word), std::move(candidates));
        }
        p = lineEnd + 1;
    }
    return !model.lexicon.isEmpty();
}

// The trigram file: a header line, the tag list twice, then big-endian doubles of smoothed
// counts, where a negative value -k says the previous count occurs k times in all.
bool parseTrigram(const QString& path, Model& model)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    qsizetype pos = 0;
    for (int line = 0; line < 3; ++line) {
        pos = data.indexOf('\n', pos);
        if (pos < 0)
            return false;
        if (line == 1) {
            const QList<QByteArray> names =
                data.mid(data.indexOf('\n') + 1, pos - data.indexOf('\n') - 1).simplified().split(' ');
            if (names.size() != kTagCount)
                return false;
            for (int i = 0; i < kTagCount; ++i)
                if (names[i] != kTagNames[i])
                    return false;
        }
        ++pos;
    }
    const size_t total = size_t(kTagCount) * kTagCount * kTagCount;
    std::vector<double> counts;
    counts.reserve(total);
    double previous = 0;
    for (qsizetype at = pos; at + 8 <= data.size() && counts.size() < total; at += 8) {
        const quint64 bits = qFromBigEndian<quint64>(data.constData() + at);
        double value;
        memcpy(&value, &bits, sizeof value);
        if (value < 0) {
            for (qint64 k = 1; k < qint64(-value) && counts.size() < total; ++k)
                counts.push_back(previous);
        } else {
            counts.push_back(value);
            previous = value;
        }
    }
    if (counts.size() != total)
        return false;
    model.trigram.resize(total);
    for (size_t context = 0; context < size_t(kTagCount) * kTagCount; ++context) {
        double sum = 0;
        for (int c = 0; c < kTagCount; ++c)
            sum += counts[context * kTagCount + c];
        for (int c = 0; c < kTagCount; ++c) {
            // Add-half smoothing keeps unseen trigrams possible but unlikely.
            const double p = (counts[context * kTagCount + c] + 0.5) / (sum + 0.5 * kTagCount);
            model.trigram[context * kTagCount + c] = float(std::log(p));
        }
    }
    return true;
}

// --- segmentation ---

enum class Kind { Whitespace, Word, Punctuation, Symbol };

struct Segment {
    qsizetype start;
    qsizetype end;
    Kind kind;
};

char32_t at(const QString& text, qsizetype i, int* width = nullptr)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        if (width)
            *width = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    if (width)
        *width = 1;
    return c.unicode();
}

bool isWordChar(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}
bool isApostrophe(char32_t c)
{
    return c == '\'' || c == 0x2019;
}
bool isEmojiJoiner(char32_t c)
{
    return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3 ||
           (c >= 0xE0020 && c <= 0xE007F);
}

qsizetype wordEnd(const QString& text, qsizetype i)
{
    const qsizetype n = text.size();
    while (i < n) {
        int w;
        const char32_t c = at(text, i, &w);
        if (isWordChar(c)) {
            i += w;
            continue;
        }
        // An apostrophe between letters, and "," or "." between digits, stay inside the word.
        if (i > 0 && i + 1 < n) {
            int pw;
            const char32_t prev =
                text.at(i - 1).isLowSurrogate() && i >= 2 ? at(text, i - 2, &pw) : text.at(i - 1).unicode();
            const char32_t next = at(text, i + 1);
            if (isApostrophe(c) && QChar::isLetter(prev) && QChar::isLetter(next)) {
                i += w;
                continue;
            }
            if ((c == ',' || c == '.') && QChar::isDigit(prev) && QChar::isDigit(next)) {
                i += w;
                continue;
            }
        }
        break;
    }
    return i;
}

// "U.S.", "e.g.": single letters each followed by a full stop.
qsizetype dottedAbbreviationEnd(const QString& text, qsizetype i)
{
    qsizetype j = i;
    int letters = 0;
    while (j + 1 < text.size() && text.at(j).isLetter() && text.at(j + 1) == u'.' &&
           (j + 2 >= text.size() || !text.at(j + 2).isLetterOrNumber() ||
            (j + 3 < text.size() && text.at(j + 3) == u'.'))) {
        j += 2;
        ++letters;
        if (j < text.size() && !text.at(j).isLetter())
            break;
    }
    return letters >= 2 ? j : i;
}

bool isDigitAt(const QString& text, qsizetype i)
{
    return i >= 0 && i < text.size() && text.at(i).isDigit();
}

// A clock time after its hour digits at [start, i): "9:05", "10:30", "23:59:07". The colon stays in
// the word, so it is read as part of the time and not as a pause.
qsizetype clockTimeEnd(const QString& text, qsizetype start, qsizetype i)
{
    const qsizetype hour = i - start;
    if (hour < 1 || hour > 2)
        return i;
    for (qsizetype k = start; k < i; ++k)
        if (!text.at(k).isDigit())
            return i;
    qsizetype end = i;
    for (int group = 0; group < 2; ++group) {
        if (end < text.size() && text.at(end) == u':' && isDigitAt(text, end + 1) &&
            isDigitAt(text, end + 2) && !(end + 3 < text.size() && text.at(end + 3).isLetterOrNumber()))
            end += 3;
        else
            break;
    }
    return end;
}

// Titles that keep their full stop before a name, as the treebank writes them ("Dr.", "St."), so
// the stop is not read as the end of a sentence and the title is read as one word.
bool isTitleAbbreviation(QStringView word)
{
    static const QStringList titles = {"mr", "mrs", "ms",  "dr", "prof", "st",  "mt",  "gen", "col", "capt",
                                       "lt", "sgt", "rev", "fr", "hon",  "sen", "rep", "gov", "pres"};
    return word.size() <= 4 && titles.contains(word.toString().toLower());
}

// Whether the full stop at i is followed by white space on the same line and a capital letter.
bool nameFollows(const QString& text, qsizetype i)
{
    qsizetype j = i + 1;
    if (j >= text.size() || (text.at(j) != u' ' && text.at(j) != QChar(0x00A0)))
        return false;
    while (j < text.size() && (text.at(j) == u' ' || text.at(j) == QChar(0x00A0)))
        ++j;
    return j < text.size() && text.at(j).isUpper();
}

// Month and weekday abbreviations that keep their full stop where a date goes on after them ("Feb. 3rd",
// "Mon. the 5th", "Tue., Jan. 2"), so the stop is not read as the end of a sentence. Those that are
// also ordinary words ("sat", "sun", "wed", "mar") only when capitalised.
bool isCalendarAbbreviation(QStringView word)
{
    static const QStringList anyCase = {"jan", "feb", "apr", "jun", "jul",  "aug", "sep",  "sept",  "oct",
                                        "nov", "dec", "mon", "tue", "tues", "thu", "thur", "thurs", "fri"};
    static const QStringList capitalised = {"mar", "wed", "sat", "sun"};
    if (word.size() < 3 || word.size() > 5)
        return false;
    const QString lower = word.toString().toLower();
    return anyCase.contains(lower) || (word.at(0).isUpper() && capitalised.contains(lower));
}

bool isMonthWord(QStringView word)
{
    static const QStringList months = {"jan",  "feb",     "mar",       "apr",     "may",      "jun",
                                       "jul",  "aug",     "sep",       "sept",    "oct",      "nov",
                                       "dec",  "january", "february",  "march",   "april",    "june",
                                       "july", "august",  "september", "october", "november", "december"};
    return word.size() >= 3 && word.at(0).isUpper() && months.contains(word.toString().toLower());
}

// Whether a date goes on after the full stop at i: a comma, or white space on the same line and
// then a number, a lower-case "the" or a month.
bool dateFollows(const QString& text, qsizetype i)
{
    qsizetype j = i + 1;
    if (j < text.size() && text.at(j) == u',')
        return true;
    if (j >= text.size() || (text.at(j) != u' ' && text.at(j) != QChar(0x00A0)))
        return false;
    while (j < text.size() && (text.at(j) == u' ' || text.at(j) == QChar(0x00A0)))
        ++j;
    if (j >= text.size())
        return false;
    if (text.at(j).isDigit())
        return true;
    qsizetype e = j;
    while (e < text.size() && text.at(e).isLetter())
        ++e;
    const QStringView next = QStringView(text).mid(j, e - j);
    return next == u"the" || isMonthWord(next);
}

// A minus sign: "-" right before a digit at the start of a word (after the start of the text, white
// space or an opening bracket or quote), not a hyphen or a range between two words or numbers.
bool isMinusSign(const QString& text, qsizetype i)
{
    if (text.at(i) != u'-' || !isDigitAt(text, i + 1))
        return false;
    if (i == 0)
        return true;
    const QChar before = text.at(i - 1);
    return before.isSpace() || QStringView(u"([{\"'“‘«/=").contains(before);
}

std::vector<Segment> segment(const QString& text)
{
    std::vector<Segment> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        int w;
        const char32_t c = at(text, i, &w);
        const qsizetype start = i;
        if (QChar::isSpace(c) || c == 0x2028 || c == 0x2029) {
            while (i < n && (QChar::isSpace(at(text, i)) || text.at(i) == QChar(0x2028) ||
                             text.at(i) == QChar(0x2029)))
                i += 1;
            out.push_back({start, i, Kind::Whitespace});
            continue;
        }
        if (isMinusSign(text, i)) {
            i = wordEnd(text, i + 1);
            out.push_back({start, i, Kind::Word});
            continue;
        }
        if (isWordChar(c)) {
            const qsizetype dotted = dottedAbbreviationEnd(text, i);
            if (dotted > i) {
                out.push_back({start, dotted, Kind::Word});
                i = dotted;
                continue;
            }
            i = clockTimeEnd(text, start, wordEnd(text, i));
            const QStringView stem = QStringView(text).mid(start, i - start);
            if (i < n && text.at(i) == u'.' &&
                ((isTitleAbbreviation(stem) && nameFollows(text, i)) ||
                 (isCalendarAbbreviation(stem) && dateFollows(text, i)))) {
                out.push_back({start, ++i, Kind::Word});
                continue;
            }
            // Clitics become their own tokens, as the treebank writes them: do|n't, John|'s.
            const QString lower = text.mid(start, i - start).toLower().replace(QChar(0x2019), u'\'');
            qsizetype split = -1;
            if (lower.size() > 3 && lower.endsWith(QLatin1String("n't")))
                split = i - 3;
            else
                for (const char* clitic : {"'s", "'re", "'ve", "'ll", "'d", "'m"}) {
                    const qsizetype len = qsizetype(strlen(clitic));
                    if (lower.size() > len && lower.endsWith(QLatin1String(clitic))) {
                        split = i - len;
                        break;
                    }
                }
            if (split > start) {
                out.push_back({start, split, Kind::Word});
                out.push_back({split, i, Kind::Word});
            } else {
                out.push_back({start, i, Kind::Word});
            }
            continue;
        }
        i += w;
        if (c == '.' || c == '!' || c == '?') {
            while (i < n && (text.at(i) == u'.' || text.at(i) == u'!' || text.at(i) == u'?'))
                ++i;
        } else if (c == '-') {
            while (i < n && text.at(i) == u'-')
                ++i;
        } else if ((c == '`' || c == '\'') && i < n && text.at(i) == QChar(c)) {
            ++i;
        } else {
            // Keep an emoji sequence (joiners, variation selectors, skin tones) in one token.
            while (i < n) {
                int w2;
                const char32_t next = at(text, i, &w2);
                const bool joined = text.at(i - 1) == QChar(0x200D);
                if (!isEmojiJoiner(next) && !(joined && !QChar::isSpace(next)) && !QChar::isMark(next))
                    break;
                i += w2;
            }
        }
        const bool punct = QChar::isPunct(c) || c == '`';
        out.push_back({start, i, punct ? Kind::Punctuation : Kind::Symbol});
    }
    return out;
}

// --- candidates for words the model lacks ---

bool endsWith(const QString& s, const char* suffix)
{
    return s.endsWith(QLatin1String(suffix));
}

// The past forms and participles of English's irregular verbs, which no ending tells: the
// newspaper lexicon lacks the rarer ones ("swam", "knelt", "strode"), which would be guessed nouns.
const QSet<QString>& irregularPasts()
{
    static const QSet<QString> words = {
        "arose",  "awoke",   "bade",  "beheld", "bent",  "besought", "bid",   "bled",   "blew",    "bore",
        "bound",  "bred",    "broke", "built",  "burnt", "clung",    "crept", "dealt",  "dove",    "drank",
        "dreamt", "drew",    "drove", "dug",    "dwelt", "fled",     "flew",  "flung",  "forbade", "forgave",
        "forgot", "forsook", "froze", "ground", "grew",  "hid",      "hung",  "knelt",  "knew",    "leant",
        "leapt",  "learnt",  "lit",   "rang",   "rode",  "rose",     "sang",  "sank",   "shone",   "shook",
        "shrank", "slew",    "slid",  "slung",  "slunk", "smelt",    "smote", "sped",   "spelt",   "spilt",
        "spoke",  "sprang",  "spun",  "spat",   "stank", "stole",    "stood", "strode", "strove",  "struck",
        "strung", "stung",   "swam",  "swept",  "swore", "swung",    "threw", "throve", "tore",    "trod",
        "wept",   "woke",    "wore",  "wove",   "wrang", "wrote",    "wrung"};
    return words;
}

const QSet<QString>& irregularParticiples()
{
    static const QSet<QString> words = {
        "arisen",  "awoken", "beheld", "bent",      "bidden",   "bitten",    "bled",     "blown",
        "borne",   "bound",  "bred",   "broken",    "built",    "burnt",     "chosen",   "clung",
        "crept",   "dealt",  "drawn",  "dreamt",    "driven",   "drunk",     "dug",      "dwelt",
        "fled",    "flown",  "flung",  "forbidden", "forgiven", "forgotten", "forsaken", "frozen",
        "ground",  "grown",  "hewn",   "hidden",    "hung",     "knelt",     "known",    "lain",
        "leant",   "leapt",  "learnt", "lit",       "mown",     "ridden",    "risen",    "rung",
        "sawn",    "sewn",   "shaken", "shone",     "shorn",    "shrunk",    "slain",    "slid",
        "slung",   "slunk",  "smelt",  "smitten",   "sown",     "sped",      "spelt",    "spilt",
        "spoken",  "sprung", "spun",   "stolen",    "stood",    "stricken",  "stridden", "striven",
        "struck",  "strung", "stung",  "stunk",     "sunk",     "sung",      "swept",    "sworn",
        "swollen", "swum",   "swung",  "thriven",   "thrown",   "torn",      "trodden",  "woken",
        "worn",    "woven",  "wept",   "written",   "wrung"};
    return words;
}

void guess(const QString& word, const QString& lower, bool sentenceStart, std::vector<Candidate>& out)
{
    constexpr float base = -11.5f;
    bool hasLetter = false, hasDigit = false, allUpper = true;
    for (const QChar ch : word) {
        if (ch.isLetter()) {
            hasLetter = true;
            if (ch.isLower())
                allUpper = false;
        } else if (ch.isDigit()) {
            hasDigit = true;
        }
    }
    if (!hasLetter) {
        out.push_back({CD, -6});
        return;
    }
    if (hasDigit) {
        out.push_back({NN, base});
        out.push_back({NNP, base - 0.5f});
        out.push_back({CD, base - 1});
        out.push_back({JJ, base - 1.5f});
        return;
    }
    const bool capital = word.at(0).isUpper();
    if (capital && (allUpper || !sentenceStart)) {
        out.push_back({NNP, base + 1});
        if (endsWith(lower, "s"))
            out.push_back({NNPS, base - 1});
    }
    auto add = [&](int tag, float score) { out.push_back({tag, base + score}); };
    const bool past = irregularPasts().contains(lower), participle = irregularParticiples().contains(lower);
    if (past || participle) {
        if (past)
            add(VBD, 0);
        if (participle)
            add(VBN, past ? 0 : 0.3f);
        add(JJ, -2);
        return;
    }
    if (endsWith(lower, "ing")) {
        add(VBG, 0), add(NN, -1.5f), add(JJ, -2);
    } else if (endsWith(lower, "ed")) {
        add(VBD, -0.3f), add(VBN, -0.3f), add(JJ, -1.5f);
    } else if (endsWith(lower, "ly")) {
        add(RB, 0), add(JJ, -2);
    } else if (endsWith(lower, "est")) {
        add(JJS, -0.5f), add(NN, -1);
    } else if (endsWith(lower, "ous") || endsWith(lower, "ive") || endsWith(lower, "ful") ||
               endsWith(lower, "less") || endsWith(lower, "able") || endsWith(lower, "ible") ||
               endsWith(lower, "ic") || endsWith(lower, "al")) {
        add(JJ, 0), add(NN, -1.5f);
    } else if (endsWith(lower, "s") && !endsWith(lower, "ss") && !endsWith(lower, "us")) {
        add(NNS, 0), add(VBZ, -1);
    } else {
        add(NN, 0), add(JJ, -1), add(VB, -1.5f), add(VBP, -2), add(RB, -3);
    }
    if (capital && !(allUpper || !sentenceStart))
        add(NNP, -1);
}

NLTag punctuationTag(QStringView text, bool opensQuote)
{
    const char16_t c = text.at(0).unicode();
    switch (c) {
    case u'.':
    case u'!':
    case u'?':
    case u'…':
        return text.size() > 1 && c == u'.' && text.size() == 3 ? NLTag::Punctuation
                                                                : NLTag::SentenceTerminator;
    case u'(':
    case u'[':
    case u'{':
        return NLTag::OpenParenthesis;
    case u')':
    case u']':
    case u'}':
        return NLTag::CloseParenthesis;
    case u'“':
    case u'‘':
    case u'„':
    case u'«':
    case u'`':
        return NLTag::OpenQuote;
    case u'”':
    case u'»':
        return NLTag::CloseQuote;
    case u'’':
        return NLTag::CloseQuote;
    case u'"':
    case u'\'':
        return opensQuote ? NLTag::OpenQuote : NLTag::CloseQuote;
    case u'-':
    case u'–':
    case u'—':
    case u'‒':
    case u'―':
        return NLTag::Dash;
    case u',':
    case u';':
    case u':':
        return NLTag::Punctuation;
    default:
        return NLTag::OtherPunctuation;
    }
}

// Words that put what follows them in the sentence in the past ("Yesterday I read …"), and words
// that bring it back to the present or the future.
bool isTimeNoun(const QString& lower)
{
    static const QStringList nouns = {"night",   "week",      "month",    "year",   "time",     "summer",
                                      "winter",  "spring",    "fall",     "autumn", "weekend",  "monday",
                                      "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    return nouns.contains(lower);
}

bool marksPast(const QString& lower, const QString& previous)
{
    static const QStringList words = {"yesterday", "ago", "earlier", "previously", "formerly"};
    return words.contains(lower) || (previous == u"last" && isTimeNoun(lower));
}

bool asksForBaseForm(const QString& previous)
{
    static const QStringList words = {"to",  "will",  "would", "can", "could", "shall", "should",
                                      "may", "might", "must",  "do",  "does",  "did",   "n't",
                                      "not", "'ll",   "'d",    "let", "cannot"};
    return words.contains(previous);
}

bool marksPresent(const QString& lower)
{
    static const QStringList words = {"today",     "now",      "tomorrow", "tonight",
                                      "currently", "nowadays", "usually",  "every"};
    return words.contains(lower);
}

const QStringList& subordinators()
{
    static const QStringList words = {"because", "although", "though",  "if",
                                      "whether", "unless",   "whereas", "that"};
    return words;
}

NLTag lexicalClass(int tag, const QString& lower, int nextTag)
{
    switch (tag) {
    case NN:
    case NNS:
    case NNP:
    case NNPS:
        return NLTag::Noun;
    case VB:
    case VBD:
    case VBG:
    case VBN:
    case VBP:
    case VBZ:
    case MD:
        return NLTag::Verb;
    case JJ:
    case JJR:
    case JJS:
        return NLTag::Adjective;
    case RB:
    case RBR:
    case RBS:
    case WRB:
        return NLTag::Adverb;
    case PRP:
    case WP:
    case EX:
        return NLTag::Pronoun;
    case DT:
    case WDT:
    case PDT:
        return NLTag::Determiner;
    case IN:
        return subordinators().contains(lower) ? NLTag::Conjunction : NLTag::Preposition;
    case OF:
        return NLTag::Preposition;
    case TO:
        // "to" before a verb is the infinitive particle; before anything else a preposition.
        return nextTag == VB ? NLTag::Particle : NLTag::Preposition;
    case CC:
        return NLTag::Conjunction;
    case CD:
        return NLTag::Number;
    case UH:
        return NLTag::Interjection;
    case RP:
    case POS:
        return NLTag::Particle;
    default:
        return NLTag::OtherWord;
    }
}

const QSet<QString>& possessiveDeterminers()
{
    static const QSet<QString> words = {"my", "your", "its", "our", "their"};
    return words;
}

QString pennName(int tag, QStringView text)
{
    switch (tag) {
    case OF:
        return QStringLiteral("IN");
    case PUNC: {
        const char16_t c = text.at(0).unicode();
        if (c == u',')
            return QStringLiteral(",");
        if (c == u'.' || c == u'!' || c == u'?')
            return QStringLiteral(".");
        if (c == u'(' || c == u'[' || c == u'{')
            return QStringLiteral("(");
        if (c == u')' || c == u']' || c == u'}')
            return QStringLiteral(")");
        return QStringLiteral(":");
    }
    default:
        return QString::fromLatin1(kTagNames[tag]).toUpper();
    }
}

// A word's tag candidates, best first and six at the most: the lexicon's, else guessed from its shape,
// less those its neighbourhood rules out. `previous`: the word before in lower case, none at the start.
std::vector<Candidate> candidatesOf(const PosLexTagger::Model* model, Kind kind, const QString& word,
                                    const QString& lower, bool sentenceStart, const QString* previous,
                                    bool pastTime)
{
    std::vector<Candidate> candidates;
    if (model) {
        const auto it = model->lexicon.constFind(lower);
        if (it != model->lexicon.constEnd())
            candidates = *it;
    }
    if (kind == Kind::Punctuation) {
        if (candidates.empty() ||
            std::none_of(candidates.begin(), candidates.end(), [](auto& c) { return c.tag == PUNC; }))
            candidates = {{PUNC, -8}};
    } else if (kind == Kind::Symbol) {
        if (candidates.empty())
            candidates = {{SYM, -6}};
    } else {
        if (!candidates.empty() && word.at(0).isUpper() && !sentenceStart &&
            std::none_of(candidates.begin(), candidates.end(), [](auto& c) { return c.tag == NNP; }))
            candidates.push_back({NNP, -10});
        if (candidates.empty())
            guess(word, lower, sentenceStart, candidates);
    }
    // The trigrams cannot see agreement: after he, she or it a verb is never the plain present.
    if (previous && (*previous == u"he" || *previous == u"she" || *previous == u"it") &&
        candidates.size() > 1)
        std::erase_if(candidates, [](const Candidate& c) { return c.tag == VBP; });
    // Nor that right after an article or "these"/"those" no verb but a participle stands: "those
    // does" are deer, not "those" doing.
    if (previous && kind == Kind::Word) {
        static const QSet<QString> determiners = {"the", "a", "an", "these", "those"};
        const auto finite = [](const Candidate& c) {
            return c.tag == VB || c.tag == VBZ || c.tag == VBP || c.tag == VBD || c.tag == MD;
        };
        if (determiners.contains(*previous)) {
            // A word the model knows only as a verb (or, in lower case, as a verb or a name) gets
            // the classes its shape suggests.
            const auto common = [&](const Candidate& c) {
                return !finite(c) && ((c.tag != NNP && c.tag != NNPS) || word.at(0).isUpper());
            };
            if (std::none_of(candidates.begin(), candidates.end(), common))
                guess(word, lower, false, candidates);
            if (!std::all_of(candidates.begin(), candidates.end(), finite))
                std::erase_if(candidates, finite);
        }
    }
    // Nor can they see a time word earlier in the sentence: after "yesterday" a form that can be
    // past ("read") is not the present, nor the base form unless a word before asks for one
    // ("to read", "didn't read").
    if (pastTime && std::any_of(candidates.begin(), candidates.end(), [](auto& c) { return c.tag == VBD; })) {
        const bool baseForm = previous && asksForBaseForm(*previous);
        std::erase_if(candidates,
                      [baseForm](const Candidate& c) { return c.tag == VBP || (c.tag == VB && !baseForm); });
    }
    std::sort(candidates.begin(), candidates.end(), [](auto& a, auto& b) { return a.score > b.score; });
    if (candidates.size() > 6)
        candidates.resize(6);
    return candidates;
}

// A word's class and tags: a number by its digits, else by its tag and the next one; a proper noun the
// names perceptron knows is a name.
void tagWord(TaggedRange& r, QStringView word, int t, int next, const QString& lower,
             const QString& trainedPenn, std::optional<NLTag> name)
{
    // A leading minus sign keeps a number a number.
    const QStringView digits = word.startsWith(u'-') ? word.mid(1) : word;
    const bool numeric = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c.isDigit() || c == u',' || c == u'.';
    });
    r.tag = numeric ? NLTag::Number : lexicalClass(t, lower, next);
    r.pennTag = numeric ? QStringLiteral("CD") : pennName(t, word);
    r.trainedTag = numeric ? QStringLiteral("CD") : trainedPenn;
    // Only a proper noun is a name ("the Smith house" names one; "Smith" read as an adjective
    // does not).
    if (name && (t == NNP || t == NNPS || r.trainedTag.startsWith(u"NNP")))
        r.tag = name;
    // The newspaper model writes possessive determiners as personal pronouns; the Penn tag
    // keeps them apart. "her" stays a pronoun: it is as often an object ("saw her record").
    if (t == PRP && (possessiveDeterminers().contains(lower) || (lower == u"his" && next != PUNC)))
        r.pennTag = QStringLiteral("PRP$");
}

// The perceptron's Penn tag of each word of one sentence, written from `out` on.
void addTrainedPenn(const PerceptronTagger& perceptron, const std::vector<QStringView>& words,
                    std::vector<QString>::iterator out)
{
    const std::vector<int> tags = perceptron.tag(words);
    for (size_t k = 0; k < tags.size(); ++k) {
        const QString& name = perceptron.tags()[tags[k]];
        const int t = tagIndex(name);
        out[ptrdiff_t(k)] = t < 0 ? name.toUpper() : pennName(t, words[k]);
    }
}

// The names perceptron's person, place and organization words of one sentence, written from `out` on.
void addNames(const PerceptronTagger& names, const std::vector<QStringView>& words,
              std::vector<std::optional<NLTag>>::iterator out)
{
    const std::vector<int> tags = names.tag(words);
    for (size_t k = 0; k < tags.size(); ++k) {
        const QString& name = names.tags()[tags[k]];
        if (name == u"person")
            out[ptrdiff_t(k)] = NLTag::PersonalName;
        else if (name == u"place")
            out[ptrdiff_t(k)] = NLTag::PlaceName;
        else if (name == u"organization")
            out[ptrdiff_t(k)] = NLTag::OrganizationName;
    }
}

// Viterbi over (previous tag, tag) pairs of candidate indices: the best tag of each position.
std::vector<int> bestTagPath(const std::vector<std::vector<Candidate>>& lattice,
                             const PosLexTagger::Model* model)
{
    const size_t n = lattice.size();
    std::vector<int> best(n, NN);
    struct Cell {
        float score;
        int back; // index of the candidate two positions back
    };
    // cells[i][a * |C_i| + b]: best path ending with candidate a at i-1 and b at i.
    std::vector<std::vector<Cell>> cells(n);
    const std::vector<Candidate> start = {{PUNC, 0}};
    auto cand = [&](ptrdiff_t i) -> const std::vector<Candidate>& {
        return i < 0 ? start : lattice[size_t(i)];
    };
    auto trans = [&](int a, int b, int c) { return model ? model->transition(a, b, c) : 0.0f; };
    for (size_t i = 0; i < n; ++i) {
        const auto& prev2 = cand(ptrdiff_t(i) - 2);
        const auto& prev = cand(ptrdiff_t(i) - 1);
        const auto& cur = lattice[i];
        cells[i].assign(prev.size() * cur.size(), {-std::numeric_limits<float>::infinity(), 0});
        for (size_t a = 0; a < prev.size(); ++a)
            for (size_t b = 0; b < cur.size(); ++b) {
                Cell& cell = cells[i][a * cur.size() + b];
                for (size_t z = 0; z < prev2.size(); ++z) {
                    const float before = i == 0   ? 0
                                         : i == 1 ? (z == 0 ? cells[0][a].score : -INFINITY)
                                                  : cells[i - 1][z * prev.size() + a].score;
                    const float score = before + trans(prev2[z].tag, prev[a].tag, cur[b].tag) + cur[b].score;
                    if (score > cell.score)
                        cell = {score, int(z)};
                }
            }
    }
    // Trace back from the best final pair.
    const auto& last = lattice[n - 1];
    const auto& beforeLast = cand(ptrdiff_t(n) - 2);
    size_t bestA = 0, bestB = 0;
    float top = -INFINITY;
    for (size_t a = 0; a < beforeLast.size(); ++a)
        for (size_t b = 0; b < last.size(); ++b)
            if (cells[n - 1][a * last.size() + b].score > top) {
                top = cells[n - 1][a * last.size() + b].score;
                bestA = a, bestB = b;
            }
    for (ptrdiff_t i = ptrdiff_t(n) - 1; i >= 0; --i) {
        best[size_t(i)] = lattice[size_t(i)][bestB].tag;
        const size_t width = lattice[size_t(i)].size();
        const size_t z = size_t(cells[size_t(i)][bestA * width + bestB].back);
        bestB = bestA;
        bestA = z;
    }
    return best;
}

} // namespace

PosLexTagger::PosLexTagger(const QString& modelFolder, std::shared_ptr<const PerceptronTagger> perceptron,
                           std::shared_ptr<const PerceptronTagger> names)
    : m_perceptron(std::move(perceptron)), m_names(std::move(names))
{
    if (modelFolder.isEmpty())
        return;
    auto model = std::make_shared<Model>();
    if (parseLexicon(modelFolder + QStringLiteral("/wsj.wp39.poslexR"), *model) &&
        parseTrigram(modelFolder + QStringLiteral("/wsj.wp39.tri.ngrambin"), *model))
        m_model = std::move(model);
}

std::vector<TaggedRange> PosLexTagger::tag(const QString& text) const
{
    const std::vector<Segment> segments = segment(text);
    std::vector<TaggedRange> out;
    out.reserve(segments.size());

    // Candidates of every non-whitespace segment, then one Viterbi pass over them.
    std::vector<size_t> index;
    std::vector<std::vector<Candidate>> lattice;
    std::vector<QString> lowers;
    bool sentenceStart = true;
    bool pastTime = false;
    for (size_t s = 0; s < segments.size(); ++s) {
        const Segment& seg = segments[s];
        if (seg.kind == Kind::Whitespace)
            continue;
        const QString word = text.mid(seg.start, seg.end - seg.start);
        QString lower = word.toLower();
        lower.replace(QChar(0x2019), u'\'');
        std::vector<Candidate> candidates = candidatesOf(m_model.get(), seg.kind, word, lower, sentenceStart,
                                                         lowers.empty() ? nullptr : &lowers.back(), pastTime);
        if (seg.kind == Kind::Word) {
            if (marksPast(lower, lowers.empty() ? QString() : lowers.back()))
                pastTime = true;
            else if (marksPresent(lower))
                pastTime = false;
        }
        sentenceStart =
            seg.kind == Kind::Punctuation && (word == u"." || word == u"!" || word == u"?" || word == u":");
        if (sentenceStart || word == u";")
            pastTime = false;
        index.push_back(s);
        lattice.push_back(std::move(candidates));
        lowers.push_back(std::move(lower));
    }

    const size_t n = lattice.size();
    std::vector<int> best(n, NN);
    // The perceptron's Penn tags, and its names, by word.
    std::vector<QString> trainedPenn(n);
    std::vector<std::optional<NLTag>> nameOf(n);
    if ((m_perceptron || m_names) && n > 0) {
        // Sentence by sentence, as it was trained.
        std::vector<QStringView> words;
        size_t from = 0;
        auto flush = [&](size_t to) {
            if (m_perceptron)
                addTrainedPenn(*m_perceptron, words, trainedPenn.begin() + ptrdiff_t(from));
            if (m_names)
                addNames(*m_names, words, nameOf.begin() + ptrdiff_t(from));
            words.clear();
            from = to;
        };
        for (size_t k = 0; k < n; ++k) {
            const Segment& seg = segments[index[k]];
            const QStringView word = QStringView(text).mid(seg.start, seg.end - seg.start);
            words.push_back(word);
            if (seg.kind == Kind::Punctuation && (word == u"." || word == u"!" || word == u"?"))
                flush(k + 1);
        }
        if (!words.empty())
            flush(n);
    }
    if (n > 0)
        best = bestTagPath(lattice, m_model.get());

    size_t k = 0;
    bool opensQuote = true;
    for (const Segment& seg : segments) {
        TaggedRange r;
        r.range = {seg.start, seg.end - seg.start};
        if (seg.kind == Kind::Whitespace) {
            r.tag = NLTag::Whitespace;
            opensQuote = true;
            out.push_back(std::move(r));
            continue;
        }
        const QStringView word = QStringView(text).mid(seg.start, seg.end - seg.start);
        const int t = best[k];
        const int next = k + 1 < n ? best[k + 1] : PUNC;
        if (seg.kind == Kind::Punctuation) {
            r.tag = punctuationTag(word, opensQuote);
            r.pennTag = pennName(PUNC, word);
            if (m_perceptron)
                r.trainedTag = r.pennTag;
        } else if (seg.kind == Kind::Symbol) {
            r.tag = NLTag::OtherWord;
            r.pennTag = QStringLiteral("SYM");
        } else {
            tagWord(r, word, t, next, lowers[k], trainedPenn[k], nameOf[k]);
        }
        opensQuote =
            seg.kind == Kind::Punctuation && (r.tag == NLTag::OpenParenthesis || r.tag == NLTag::OpenQuote);
        ++k;
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace vz::nlp
