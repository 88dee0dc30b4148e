// How often the English part-of-speech tagger gives a word the tag of the held-out labelled sentences
// (Tindrel/data/tagger/heldout.tsv, never trained on): the trained perceptron beside the POSLEX model
// alone, over the words whose span both the labels and our segmentation agree on (punctuation left
// out), overall and for the homographs' own words.
//   vz_tagger_accuracy [--data DIR] [--poslex DIR] [--confusions]
#include "platform/core/tests/TreePaths.h"
#include "platform/nlp/PerceptronTagger.h"
#include "platform/nlp/PosLexTagger.h"

#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <map>

using namespace vz::nlp;

namespace {

// Runs three taggers over the same labelled sentences and compares their output with the labels
// word by word, matching words by their start and end positions. The main function loads the
// models, then for each sentence turns the taggers' ranges into maps keyed by span, looks up each
// labelled span in them and adds to running counts. Percentages are worked out only at the end,
// from those counts. Part-of-speech scores and name scores are kept apart and count over different
// sets of words.
QString option(const QStringList& args, const char* name, const QString& fallback)
{
    const qsizetype i = args.indexOf(QString::fromLatin1(name));
    // A flag given last, with no value after it, gets the fallback.
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// The label's Penn tag as the taggers write it.
QString pennOf(const QString& label)
{
    // Upper-casing alone would give "OF", which is not a Penn tag; Penn files the word under IN.
    // Other labels differ only in case, so "nn" becomes "NN".
    if (label == u"of")
        return QStringLiteral("IN");
    return label.toUpper();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QDir data(option(args, "--data", vz::test::treePath(VZ_TAGGER_DATA_DIR)));
    const QString poslex = option(args, "--poslex", PosLexTagger::defaultModelFolder());
    auto perceptron = PerceptronTagger::load(data.filePath(QStringLiteral("english.tagger")));
    if (!perceptron) {
        std::fprintf(stderr, "no tagger weights in %s\n", qPrintable(data.path()));
        return 1;
    }
    const PosLexTagger old(poslex);
    // Unlike the perceptron weights, the names model may be absent: the run goes on and the name
    // figures are left out.
    auto names = PerceptronTagger::load(data.filePath(QStringLiteral("english.names")));
    const PosLexTagger trained(poslex, perceptron, names);
    // The phonemizer's own: names on the POSLEX model's proper nouns.
    const PosLexTagger shipped(poslex, nullptr, names);
    // Only a warning, because the comparison still runs with a tagger that guesses.
    if (!old.hasModel())
        std::fprintf(stderr, "no POSLEX model in %s: the old tagger only guesses\n", qPrintable(poslex));

    QFile file(data.filePath(QStringLiteral("heldout.tsv")));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 1;
    }
    struct Tally {
        size_t right = 0, total = 0;
        double percent() const { return total ? 100.0 * double(right) / double(total) : 0.0; }
    };
    // Both tallies grow together, so the two percentages are over the same words.
    Tally oldAll, newAll;
    // Names by word: how many the labels hold, how many we tag, how many of ours are right (type too);
    // with the trained part of speech, and as the phonemizer tags them.
    size_t labelledNames = 0, taggedNames = 0, rightNames = 0, shippedNames = 0, shippedRight = 0;
    // Keeps only the ranges tagged as a person, place or organization, under their span. The words
    // used here must match the spelling of the labels' fourth field, since the two are compared as
    // strings.
    const auto namesOf = [](const std::vector<TaggedRange>& ranges) {
        std::map<std::pair<qsizetype, qsizetype>, QString> at;
        for (const TaggedRange& r : ranges)
            if (r.tag == NLTag::PersonalName || r.tag == NLTag::PlaceName || r.tag == NLTag::OrganizationName)
                at[{r.range.location, r.range.end()}] =
                    r.tag == NLTag::PersonalName ? QStringLiteral("person")
                    : r.tag == NLTag::PlaceName  ? QStringLiteral("place")
                                                 : QStringLiteral("organization");
        return at;
    };
    size_t labelled = 0, sentences = 0;
    double seconds = 0;
    std::map<std::pair<QString, QString>, size_t> confusions;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Starts at 1, so the first line of the file is not read as a sentence. The field count check
    // below also drops the empty piece after a final newline.
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QList<QByteArray> fields = lines[n].split('\t');
        if (fields.size() != 2)
            continue;
        const QString sentence = QString::fromUtf8(fields[0]);
        ++sentences;
        // The clock covers only the trained tagger's call; the other two taggers run outside it.
        const auto before = std::chrono::steady_clock::now();
        const std::vector<TaggedRange> got = trained.tag(sentence);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        const std::vector<TaggedRange> was = old.tag(sentence);
        std::map<std::pair<qsizetype, qsizetype>, QString> newAt, oldAt;
        // The trained tagger is judged by its trainedTag and the old one by its pennTag, so the
        // two maps are filled from different fields.
        for (const TaggedRange& r : got)
            newAt[{r.range.location, r.range.end()}] = r.trainedTag;
        const auto nameAt = namesOf(got);
        const auto shippedNameAt = namesOf(names ? shipped.tag(sentence) : std::vector<TaggedRange>());
        for (const TaggedRange& r : was)
            oldAt[{r.range.location, r.range.end()}] = r.pennTag;
        // A cell is start:end:tag with an optional name type. For example, "0:3:dt:o" gives the
        // span {0, 3}, the wanted tag "DT" and no name. The positions must count in the same units
        // as the taggers' ranges, or no span would match.
        for (const QByteArray& cell : fields[1].split(' ')) {
            const QList<QByteArray> parts = cell.split(':');
            if (parts.size() < 3 || parts[2] == "punc")
                continue;
            ++labelled;
            const std::pair<qsizetype, qsizetype> span{parts[0].toLongLong(), parts[1].toLongLong()};
            const QString labelName = parts.size() > 3 ? QString::fromUtf8(parts[3]) : QString();
            const auto ourName = nameAt.find(span);
            // Adds one when the label names a type other than "o". This comes before the span
            // check further down, so a name that our segmentation splits differently still counts
            // against recall.
            labelledNames += !labelName.isEmpty() && labelName != u"o";
            // Counts a name of ours only where its span equals that of a labelled word, so
            // precision is taken over those names alone.
            if (ourName != nameAt.end()) {
                ++taggedNames;
                rightNames += ourName->second == labelName;
            }
            if (const auto it = shippedNameAt.find(span); it != shippedNameAt.end()) {
                ++shippedNames;
                shippedRight += it->second == labelName;
            }
            const auto a = newAt.find(span);
            const auto b = oldAt.find(span);
            // Skips a word unless both taggers have exactly its span. If a label covers 0 to 5 and
            // our ranges are 0 to 2 and 2 to 5, there is no key {0, 5} and the word is not scored.
            if (a == newAt.end() || b == oldAt.end())
                continue;
            const QString want = pennOf(QString::fromUtf8(parts[2]));
            newAll.total++, oldAll.total++;
            newAll.right += a->second == want;
            oldAll.right += b->second == want;
            // Keyed by the wanted tag, then the tag given, and kept for the trained tagger only.
            if (a->second != want)
                ++confusions[{want, a->second}];
        }
    }
    std::printf("%zu held-out sentences, %zu labelled words, %zu whose span our segmentation shares\n",
                sentences, labelled, newAll.total);
    std::printf("POSLEX model (old):     %.2f%% (%zu)\n", oldAll.percent(), oldAll.right);
    std::printf("trained perceptron:     %.2f%% (%zu)\n", newAll.percent(), newAll.right);
    const auto percent = [](size_t part, size_t whole) {
        return whole ? 100.0 * double(part) / double(whole) : 0.0;
    };
    if (names) {
        // Precision divides by the names we tagged and recall by the names labelled: with 40
        // labelled, 50 tagged and 30 right, they are 60% and 75%.
        std::printf("names: %zu words named by the labels, %zu by us, %zu of ours right with their type "
                    "(precision %.1f%%, recall %.1f%%)\n",
                    labelledNames, taggedNames, rightNames, percent(rightNames, taggedNames),
                    percent(rightNames, labelledNames));
        std::printf("names as the phonemizer tags them (POSLEX proper nouns): %zu by us, %zu right "
                    "(precision %.1f%%, recall %.1f%%)\n",
                    shippedNames, shippedRight, percent(shippedRight, shippedNames),
                    percent(shippedRight, labelledNames));
    }
    // The floor of one avoids dividing by zero when no sentence was read. For example, 0.25 s over
    // 1,000 sentences prints as 250 µs.
    std::printf("%.1f µs per sentence with the perceptron (segmentation and tagging)\n",
                1e6 * seconds / double(std::max<size_t>(sentences, 1)));
    if (args.contains(QStringLiteral("--confusions"))) {
        std::vector<std::pair<size_t, std::pair<QString, QString>>> top;
        for (const auto& [pair, count] : confusions)
            top.emplace_back(count, pair);
        // Sorting through reverse iterators puts the largest first. The count leads each pair, so
        // the most frequent confusions come out on top, and at most 25 are printed.
        std::sort(top.rbegin(), top.rend());
        for (size_t i = 0; i < std::min<size_t>(top.size(), 25); ++i)
            std::printf("  %-5s read as %-5s %zu\n", qPrintable(top[i].second.first),
                        qPrintable(top[i].second.second), top[i].first);
    }
    return 0;
}
