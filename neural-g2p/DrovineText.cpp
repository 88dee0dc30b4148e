/*
 * Reads and parses the small text resources and supplies the log-softmax and edit distance used
 * around decoding. The functions keep no state between calls. File and decoding failures come back
 * as an empty optional, while the override parser drops a bad line and goes on.
 */
#include "neural-g2p/DrovineText.h"

#include "neural-g2p/detail/Characters.h"
#include "neural-g2p/detail/Gelu.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vz {

std::optional<QString> readUtf8TextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Stateless decoding also reports a sequence cut off at the end of the file, instead of
    // holding it back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString performs the decoding, so the error check has to come after
    // it.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QHash<QString, QString> parsePronunciationOverrides(const QString& text)
{
    QHash<QString, QString> out;
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        // A file saved with Windows line ends must not leave a carriage return in the phonemes.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Leading tabs are skipped, so the word is the first field that is not empty.
        qsizetype start = 0;
        while (start < line.size() && line[start] == u'\t')
            ++start;
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0 || tab == start)
            continue;
        // Takes the rest of the line, including any further tabs.
        QStringView phonemes = line.mid(tab + 1);
        if (phonemes.isEmpty())
            continue;
        // A repeated word replaces the earlier entry.
        out.insert(line.mid(start, tab - start).toString(), phonemes.toString());
    }
    return out;
}

void logSoftmax(float* x)
{
    // With the maximum subtracted the largest exponential is 1, so nothing overflows and the sum
    // is at least 1 for finite scores. The subtraction cancels out in the result.
    float m = x[0];
    for (int i = 1; i < 63; ++i)
        m = std::max(m, x[i]);
    float e[63];
    for (int i = 0; i < 63; ++i)
        x[i] -= m;
    detail::expFloats(x, e, 63);
    float s = 0.0f;
    for (int i = 0; i < 63; ++i)
        s += e[i];
    const float ls = std::log(s);
    for (int i = 0; i < 63; ++i)
        x[i] -= ls;
}

void logSoftmax(std::array<float, 63>& scores)
{
    logSoftmax(scores.data());
}

int64_t editDistance(const QString& a, const QString& b)
{
    // One number table serves both texts, so that equal characters get equal numbers.
    QHash<QString, int> numbers;
    const std::vector<int> x = detail::characterNumbers(a, numbers);
    const std::vector<int> y = detail::characterNumbers(b, numbers);
    return detail::levenshtein(x, y);
}

} // namespace vz
