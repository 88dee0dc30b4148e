/*
 * Reads a text weight file into hash tables and tags sentences with them. Parsing stores the tag
 * list first, since dictionary entries and weights refer to tags by their index in it. Tagging
 * normalizes the words, takes a dictionary tag where there is one and otherwise sums the weights
 * of the features that are present. Each choice feeds the features of the next two words and is
 * not revisited, so words must come in order, one sentence per call.
 */
#include "platform/nlp/PerceptronTagger.h"

#include <QFile>
#include <QList>
#include <QtGlobal>
#include <initializer_list>

namespace vz::nlp {

namespace {

// FNV-1a over the UTF-16 units of the pieces, as if they were one string: the features' names are
// never built at run time.
quint64 hashOf(std::initializer_list<QStringView> pieces)
{
    // No separator is mixed in between pieces, so {"i suffix ", "ing"} hashes like the file's "i
    // suffix ing". The multiplication wraps at 64 bits by design of the hash.
    quint64 h = 14695981039346656037ull;
    for (QStringView piece : pieces)
        for (QChar c : piece) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
    return h;
}

bool allDigits(QStringView w)
{
    return !w.isEmpty() && std::all_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); });
}

// "0" a number, "." punctuation or a symbol, "AA" all capitals, "Aa" a capital first, "a" lower case.
QStringView shapeOf(QStringView word)
{
    // An empty word counts as a number here too; "3rd" is also "0", by its first character.
    if (word.isEmpty() || word.front().isDigit())
        return u"0";
    if (!word.front().isLetter())
        return u".";
    if (!word.front().isUpper())
        return u"a";
    bool cased = false;
    for (QChar c : word) {
        // One lower-case letter after a leading capital settles it: "Paris" is "Aa", "NASA" falls
        // through to "AA".
        if (c.isLower())
            return u"Aa";
        cased = cased || c.isUpper();
    }
    // A single capital such as "I" is "Aa", not "AA".
    return word.size() > 1 && cased ? u"AA" : u"Aa";
}

} // namespace

QString PerceptronTagger::normalized(QStringView word)
{
    // The order of the tests matters: "1990-91" is a hyphenated word before it is a number, and
    // "1984" is a year before it is digits. "12,000" becomes !DIGITS, while "-5" matches none of
    // them and stays as it is.
    if (word.contains(u'-') && !word.startsWith(u'-'))
        return QStringLiteral("!HYPHEN");
    if (word.size() == 4 && allDigits(word))
        return QStringLiteral("!YEAR");
    if (!word.isEmpty() && word.front().isDigit())
        return QStringLiteral("!DIGITS");
    // The curly apostrophe becomes a straight one, so both spellings share the same features.
    return word.toString().toLower().replace(QChar(0x2019), u'\'');
}

std::shared_ptr<const PerceptronTagger> PerceptronTagger::load(const QString& path)
{
    QFile file(path);
    // A file that can't be opened gives null silently; the warning below is for parse errors.
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QString error;
    auto tagger = parse(file.readAll(), &error);
    if (!tagger)
        qWarning("part-of-speech weights %s not loaded: %s", qPrintable(path), qPrintable(error));
    return tagger;
}

std::shared_ptr<const PerceptronTagger> PerceptronTagger::parse(const QByteArray& data, QString* error)
{
    auto fail = [&](qsizetype line, const char* why) -> std::shared_ptr<const PerceptronTagger> {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(QLatin1String(why));
        return nullptr;
    };
    auto tagger = std::make_shared<PerceptronTagger>();
    // A final newline leaves an empty last element, which the loop skips.
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines[0] != "vevozozu-tagger 1")
        return fail(1, "not a tagger file of version 1");
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (n == 1) {
            if (fields.size() < 2 || fields[0] != "tags")
                return fail(n + 1, "the tags are missing");
            // The position in this list is the class number used by the weights and returned by
            // tag().
            for (qsizetype k = 1; k < fields.size(); ++k)
                tagger->m_tags.push_back(QString::fromUtf8(fields[k]));
            continue;
        }
        if (fields[0] == "word") {
            // A wrong field count and an unknown tag both end up as -1.
            const int t = fields.size() == 3 ? int(tagger->m_tags.indexOf(QString::fromUtf8(fields[2]))) : -1;
            if (t < 0)
                return fail(n + 1, "a dictionary word needs one of the tags");
            // Lookups use the normalized word, so an entry matches only if the file spells it that
            // way. A repeated word takes the later tag.
            tagger->m_dictionary[hashOf({QString::fromUtf8(fields[1])})] = t;
            continue;
        }
        if (fields.size() != 2)
            return fail(n + 1, "a feature needs its weights");
        Weights w;
        for (const QByteArray& cell : fields[1].split(' ')) {
            const qsizetype colon = cell.indexOf(':');
            bool classOk = false, weightOk = false;
            const int c = colon > 0 ? cell.left(colon).toInt(&classOk) : -1;
            const float weight = colon > 0 ? cell.mid(colon + 1).toFloat(&weightOk) : 0.0f;
            // "3:0.5" adds 0.5 to class 3. Checking the range here lets tag() index its scores
            // without a check.
            if (!classOk || !weightOk || c < 0 || c >= tagger->m_tags.size())
                return fail(n + 1, "a weight is not <class>:<number>");
            w.cells.emplace_back(c, weight);
        }
        tagger->m_weights[hashOf({QString::fromUtf8(fields[0])})] = std::move(w);
    }
    // Catches a file that ends after its header line, where the loop met no tags.
    if (tagger->m_tags.isEmpty())
        return fail(2, "the tags are missing");
    return tagger;
}

std::vector<int> PerceptronTagger::tag(const std::vector<QStringView>& words) const
{
    const size_t n = words.size();
    std::vector<QString> context;
    // Two markers on each side put word i at context[i + 2], so reading from i-2 to i+2 stays in
    // bounds even for a one-word sentence.
    context.reserve(n + 4);
    context.emplace_back(QStringLiteral("-START-"));
    context.emplace_back(QStringLiteral("-START2-"));
    for (QStringView w : words)
        context.push_back(normalized(w));
    context.emplace_back(QStringLiteral("-END-"));
    context.emplace_back(QStringLiteral("-END2-"));

    std::vector<int> out(n, 0);
    std::vector<float> scores(size_t(m_tags.size()));
    // Later these view strings in m_tags, which this const method leaves unchanged.
    QStringView prev = u"-START-", prev2 = u"-START2-";
    for (size_t i = 0; i < n; ++i) {
        const QString& w = context[i + 2];
        int best = -1;
        // A dictionary word skips scoring, but its tag still becomes context for the words after
        // it.
        if (const auto known = m_dictionary.find(hashOf({w})); known != m_dictionary.end()) {
            best = known->second;
        } else {
            std::fill(scores.begin(), scores.end(), 0.0f);
            const QStringView first = i == 0 ? QStringView(u" first") : QStringView();
            // The names must match the weight file character for character, spaces included. A
            // misspelt one fails silently, because a feature without weights just adds nothing.
            // The shape comes from the word as written, since normalizing drops its capitals.
            const quint64 features[] = {
                hashOf({u"bias"}),
                hashOf({u"i suffix ", QStringView(w).right(3)}),
                hashOf({u"i pref1 ", QStringView(w).left(1)}),
                hashOf({u"i shape ", shapeOf(words[i]), first}),
                hashOf({u"i-1 tag ", prev}),
                hashOf({u"i-2 tag ", prev2}),
                hashOf({u"i tag+i-2 tag ", prev, u" ", prev2}),
                hashOf({u"i word ", w}),
                hashOf({u"i-1 tag+i word ", prev, u" ", w}),
                hashOf({u"i-1 word ", context[i + 1]}),
                hashOf({u"i-1 suffix ", QStringView(context[i + 1]).right(3)}),
                hashOf({u"i-2 word ", context[i]}),
                hashOf({u"i+1 word ", context[i + 3]}),
                hashOf({u"i+1 suffix ", QStringView(context[i + 3]).right(3)}),
                hashOf({u"i+2 word ", context[i + 4]}),
            };
            for (quint64 f : features)
                if (const auto it = m_weights.find(f); it != m_weights.end())
                    for (const auto& [c, weight] : it->second.cells)
                        scores[size_t(c)] += weight;
            // Ties go to the lower class, so a word with no known feature gets class 0.
            best = 0;
            for (size_t c = 1; c < scores.size(); ++c)
                if (scores[c] > scores[size_t(best)])
                    best = int(c);
        }
        out[i] = best;
        // prev2 must take the old value before prev is overwritten.
        prev2 = prev;
        prev = m_tags[best];
    }
    return out;
}

} // namespace vz::nlp
