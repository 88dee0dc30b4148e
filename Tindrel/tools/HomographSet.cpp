/*
 * Reads the tab-separated homograph tables into structs, finds the homograph among the
 * phonemizer's tokens and decides which reading an output stands for. Readings have to be loaded
 * before evaluation sentences, which look up their ids in them. Sentence positions are UTF-16
 * offsets, but tokens are matched by counting occurrences of the word, since they carry no such
 * offset here. The readers return an error at the first bad row and no partial result.
 */
#include "Tindrel/tools/HomographSet.h"

#include "Tindrel/detail/StressMarks.h"
#include "neural-g2p/DrovineText.h"

#include <QFile>
#include <algorithm>

namespace vz::tindrel {

namespace {

// Fails on the first row whose field count differs from `columns`, so callers can index fields
// without checking. Empty fields count, because the split keeps them.
Result<std::vector<QStringList>, QString> readTable(const QString& path, qsizetype columns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    std::vector<QStringList> rows;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype n = 1; n < lines.size(); ++n) {
        if (lines[n].isEmpty())
            continue;
        QStringList fields;
        for (const QByteArray& raw : lines[n].split('\t')) {
            QByteArray f = raw;
            // Turns "a ""b""" into a "b". The size check keeps a lone quote, which both starts and
            // ends with itself, from being stripped. Tabs are split before this, so quotes cannot
            // protect a tab inside a field.
            if (f.size() >= 2 && f.startsWith('"') && f.endsWith('"'))
                f = f.mid(1, f.size() - 2).replace("\"\"", "\"");
            fields << QString::fromUtf8(f);
        }
        if (fields.size() != columns)
            return fail(QStringLiteral("%1 line %2: %3 fields, expected %4")
                            .arg(path)
                            .arg(n + 1)
                            .arg(fields.size())
                            .arg(columns));
        rows.push_back(std::move(fields));
    }
    return rows;
}

// Positions outside the text count as no letter, so a word at either end of the sentence passes
// the boundary tests without special handling.
bool isLetter(QStringView text, qsizetype at)
{
    return at >= 0 && at < text.size() && text.at(at).isLetter();
}

// Which occurrence of the homograph (as a word of its own, any case) the example means.
qsizetype occurrence(const HomographExample& e)
{
    qsizetype n = 0;
    for (qsizetype i = e.sentence.indexOf(e.homograph, 0, Qt::CaseInsensitive); i >= 0 && i < e.start;
         i = e.sentence.indexOf(e.homograph, i + 1, Qt::CaseInsensitive))
        if (!isLetter(e.sentence, i - 1) && !isLetter(e.sentence, i + e.homograph.size()))
            ++n;
    return n;
}

} // namespace

Result<std::vector<HomographExample>, QString> readHomographExamples(const QString& path)
{
    auto rows = readTable(path, 5);
    if (!rows)
        return fail(rows.error());
    std::vector<HomographExample> examples;
    examples.reserve(rows->size());
    for (const QStringList& r : *rows) {
        const QByteArray utf8 = r[2].toUtf8();
        const qsizetype start = r[3].toLongLong(), end = r[4].toLongLong();
        // The offsets are still UTF-8 bytes here, so they are checked against the encoded length
        // before the sentence is cut with them.
        if (start < 0 || end < start || end > utf8.size())
            return fail(QStringLiteral("%1: a homograph outside its sentence: %2").arg(path, r[2]));
        // Decoding the prefix and taking its length converts the offset: in "Café tear" the word
        // starts at byte 6 but at UTF-16 position 5, since é takes two bytes.
        examples.push_back({r[0], r[1], r[2], QString::fromUtf8(utf8.left(start)).size(),
                            QString::fromUtf8(utf8.left(end)).size()});
    }
    return examples;
}

Result<std::vector<HomographSentence>, QString>
readHomographSentences(const QString& path, const std::vector<HomographReadingRow>& readings)
{
    auto rows = readTable(path, 4);
    if (!rows)
        return fail(rows.error());
    QHash<QString, QString> homographOf;
    for (const HomographReadingRow& r : readings)
        homographOf.insert(r.wordid, r.homograph);
    std::vector<HomographSentence> sentences;
    for (size_t n = 0; n < rows->size(); ++n) {
        const QStringList& r = (*rows)[n];
        HomographSentence s{r[0], {}, r[2], r[3]};
        // Where the next search for each homograph begins. It is keyed by the word, not the id, so
        // two readings of one word take successive occurrences, while different words are searched
        // independently.
        QHash<QString, qsizetype> searchFrom;
        const QStringList ids = r[1].split(u' ', Qt::SkipEmptyParts);
        if (s.sentence.isEmpty() || ids.isEmpty())
            return fail(QStringLiteral("%1 line %2: a sentence and at least one reading are needed")
                            .arg(path)
                            .arg(n + 2));
        for (const QString& id : ids) {
            const QString homograph = homographOf.value(id);
            if (homograph.isEmpty())
                return fail(QStringLiteral("%1 line %2: no reading \"%3\"").arg(path).arg(n + 2).arg(id));
            qsizetype at = s.sentence.indexOf(homograph, searchFrom.value(homograph), Qt::CaseInsensitive);
            // Steps past matches inside longer words, which would otherwise use up an occurrence
            // meant for the word itself.
            while (at >= 0 && (isLetter(s.sentence, at - 1) || isLetter(s.sentence, at + homograph.size())))
                at = s.sentence.indexOf(homograph, at + 1, Qt::CaseInsensitive);
            if (at < 0)
                return fail(QStringLiteral("%1 line %2: \"%3\" does not occur that often in the sentence")
                                .arg(path)
                                .arg(n + 2)
                                .arg(homograph));
            searchFrom.insert(homograph, at + homograph.size());
            s.homographs.push_back({homograph, id, s.sentence, at, at + homograph.size()});
        }
        sentences.push_back(std::move(s));
    }
    return sentences;
}

Result<std::vector<HomographReadingRow>, QString> readHomographReadings(const QString& path)
{
    auto rows = readTable(path, 4);
    if (!rows)
        return fail(rows.error());
    std::vector<HomographReadingRow> readings;
    // Row order is kept because the trainer builds each homograph's list of keys from it.
    for (const QStringList& r : *rows)
        readings.push_back({r[0], r[1], r[2], r[3]});
    return readings;
}

std::optional<size_t> locateIn(const std::vector<MTokenPtr>& tokens, const HomographExample& example)
{
    qsizetype wanted = occurrence(example);
    // The count drops only on a matching token, since && skips the decrement otherwise. With
    // `wanted` at 1, the first match lowers it to 0 and the second is returned. Too few matches
    // give nothing.
    for (size_t i = 0; i < tokens.size(); ++i)
        if (HomographDisambiguator::homographWord(tokens[i]->text) == example.homograph.toLower() &&
            wanted-- == 0)
            return i;
    return std::nullopt;
}

LocatedExample locate(const EnglishG2P& g2p, const HomographExample& example)
{
    // Tokens come from the preprocessed text while the example's offsets refer to the raw
    // sentence, which is why the word is found by count.
    const auto [text, features] = EnglishG2P::preprocess(example.sentence);
    LocatedExample located{g2p.tokenize(text, features), std::nullopt};
    located.at = locateIn(located.tokens, example);
    return located;
}

namespace {

// Applied to output and readings alike, so that a flap or glottal stop in place of t costs no edit
// on either side.
QString comparable(QString phonemes)
{
    return phonemes.replace(QChar(0x027E), u't').replace(u'T', u't').replace(QChar(0x0294), u't');
}

} // namespace

std::optional<size_t> closestReading(const QString& output, const std::vector<QString>& readings)
{
    const QString got = comparable(output);
    std::optional<size_t> best;
    int64_t bestDistance = 0;
    bool tie = false;
    for (size_t i = 0; i < readings.size(); ++i) {
        const QString reading = comparable(readings[i]);
        const QString demoted = *applyStress(reading, -1);
        // Taking the smaller distance means that an output which merely lost stress still counts
        // as an exact match for its reading.
        const int64_t d = std::min(vz::editDistance(got, reading), vz::editDistance(got, demoted));
        if (!best || d < bestDistance) {
            best = i;
            bestDistance = d;
            // A strictly closer reading cancels an earlier tie: distances 2, 2, 1 select the
            // third, while 1, 3, 1 stay tied and give nothing.
            tie = false;
        } else if (d == bestDistance) {
            tie = true;
        }
    }
    // An empty list of readings also ends here with nothing, because `best` was never set.
    return tie ? std::nullopt : best;
}

} // namespace vz::tindrel
