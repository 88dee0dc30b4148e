/*
 * Splits text into trimmed lines and long phoneme strings into sections a model run can take, then
 * joins encoded neighbours into token chunks. Lengths are counted in Unicode scalars while cuts
 * fall between grapheme clusters, so a symbol and its combining marks stay together. Sections are
 * encoded between chunkPhonemes and mergeTokenSections, and each is expected to begin and end with
 * a boundary id. Input order is kept throughout.
 */
#include "Tindrel/KokoroPhonemeChunking.h"

#include "platform/unicode/Unicode.h"

namespace vz::tindrel {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

bool isLineSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

qsizetype scalarCount(QStringView s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!(s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()))
            ++n;
    return n;
}

} // namespace

QStringList speechLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    // The index runs one past the end so that the last line is closed without a trailing break. In
    // CR LF the LF closes an empty line, which the b > a test drops.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        qsizetype a = start, b = i;
        while (a < b && isLineSpace(text[a]))
            ++a;
        while (b > a && isLineSpace(text[b - 1]))
            --b;
        if (b > a)
            lines.append(text.mid(a, b - a));
        start = i + 1;
    }
    return lines;
}

QStringList chunkPhonemes(const QString& phonemes, int maxScalars)
{
    // Short input comes back untrimmed, and an empty string yields one empty section.
    if (scalarCount(phonemes) <= maxScalars)
        return {phonemes};

    const std::vector<unicode::Range> clusters = unicode::graphemeClusters(phonemes);
    std::vector<qsizetype> scalarsBefore(clusters.size() + 1, 0); // prefix sums over clusters
    for (size_t i = 0; i < clusters.size(); ++i)
        scalarsBefore[i + 1] = scalarsBefore[i] + scalarCount(QStringView(phonemes).mid(clusters[i].location,
                                                                                        clusters[i].length));

    static const std::vector<QString> classes[] = {
        {QStringLiteral("!"), QStringLiteral("."), QStringLiteral("?"), QStringLiteral("…")},
        {QStringLiteral(":"), QStringLiteral(";")},
        {QStringLiteral(","), QStringLiteral("—")},
    };

    QStringList sections;
    auto appendSection = [&](size_t from, size_t to) {
        const qsizetype a = from < clusters.size() ? clusters[from].location : phonemes.size();
        const qsizetype b = to < clusters.size() ? clusters[to].location : phonemes.size();
        const QString piece = phonemes.mid(a, b - a).trimmed();
        if (!piece.isEmpty())
            sections.append(piece);
    };

    size_t start = 0;
    while (scalarsBefore.back() - scalarsBefore[start] > maxScalars) {
        size_t end = start; // window = clusters [start, end)
        while (end < clusters.size() && scalarsBefore[end + 1] - scalarsBefore[start] <= maxScalars)
            ++end;
        // A single cluster longer than maxScalars is taken whole; with an empty window the loop
        // would not advance.
        if (end == start)
            end = start + 1;
        auto clusterText = [&](size_t i) {
            return QStringView(phonemes).mid(clusters[i].location, clusters[i].length);
        };
        // With maxScalars 10, "ab. cd, ef gh" has 13 scalars and its first window is "ab. cd, ef".
        // The full stop wins over the later comma, so the sections are "ab." and "cd, ef gh".
        size_t cut = 0;
        for (const auto& breakClass : classes) {
            for (size_t i = end; i-- > start && cut == 0;)
                for (const QString& c : breakClass)
                    if (clusterText(i) == c) {
                        cut = i + 1;
                        break;
                    }
            if (cut)
                break;
        }
        if (!cut)
            for (size_t i = end; i-- > start;)
                if (clusterText(i) == u" ") {
                    cut = i + 1;
                    break;
                }
        if (!cut)
            cut = end;
        appendSection(start, cut);
        start = cut;
    }
    appendSection(start, clusters.size());
    return sections;
}

std::vector<TokenChunk> mergeTokenSections(const std::vector<std::vector<qint64>>& encodedSections, int limit)
{
    std::vector<TokenChunk> chunks;
    TokenChunk accumulator;
    for (const auto& section : encodedSections) {
        if (accumulator.empty()) {
            accumulator = section;
            continue;
        }
        // 5 ids and 4 ids join to 7: the closing id of the first and the opening id of the second
        // are dropped. A section that exceeds limit by itself is passed on uncut.
        const size_t candidate = accumulator.size() - 1 + (section.empty() ? 0 : section.size() - 1);
        if (candidate <= size_t(limit)) {
            accumulator.pop_back();
            if (!section.empty())
                accumulator.insert(accumulator.end(), section.begin() + 1, section.end());
        } else {
            chunks.push_back(std::move(accumulator));
            accumulator = section;
        }
    }
    if (!accumulator.empty())
        chunks.push_back(std::move(accumulator));
    return chunks;
}

} // namespace vz::tindrel
