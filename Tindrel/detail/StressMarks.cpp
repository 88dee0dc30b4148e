#include "Tindrel/detail/StressMarks.h"

#include <algorithm>
#include <vector>

namespace vz::tindrel {

bool isStressVowel(QChar c)
{
    static const QString vowels = QStringLiteral("AIOQWYaiuæɑɒɔəɛɜɪʊʌᵻ");
    return vowels.contains(c);
}

namespace {
bool hasStressVowel(const QString& s)
{
    return std::any_of(s.begin(), s.end(), isStressVowel);
}
} // namespace

QString restress(const QString& phonemes)
{
    // Every phoneme symbol and mark is one UTF-16 unit, so characters are code units here.
    struct Item {
        double position;
        QChar c;
    };
    std::vector<Item> items;
    items.reserve(size_t(phonemes.size()));
    for (qsizetype i = 0; i < phonemes.size(); ++i) {
        const QChar c = phonemes.at(i);
        double position = double(i);
        if (c == kPrimaryStress || c == kSecondaryStress) {
            for (qsizetype j = i + 1; j < phonemes.size(); ++j)
                if (isStressVowel(phonemes.at(j))) {
                    position = double(j) - 0.5;
                    break;
                }
        }
        items.push_back({position, c});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.position < b.position; });
    QString out;
    out.reserve(phonemes.size());
    for (const Item& item : items)
        out.append(item.c);
    return out;
}

std::optional<QString> applyStress(const std::optional<QString>& phonemes, std::optional<double> stress)
{
    if (!phonemes)
        return std::nullopt;
    if (!stress)
        return phonemes;
    const QString& p = *phonemes;
    const double s = *stress;
    const bool primary = p.contains(kPrimaryStress);
    const bool secondary = p.contains(kSecondaryStress);
    if (s < -1) {
        QString out = p;
        out.remove(kPrimaryStress).remove(kSecondaryStress);
        return out;
    }
    if (s == -1 || ((s == 0 || s == -0.5) && primary)) {
        QString out = p;
        out.remove(kSecondaryStress).replace(kPrimaryStress, kSecondaryStress);
        return out;
    }
    if ((s == 0 || s == 0.5 || s == 1) && !primary && !secondary) {
        if (!hasStressVowel(p))
            return p;
        return restress(kSecondaryStress + p);
    }
    if (s >= 1 && !primary && secondary) {
        QString out = p;
        out.replace(kSecondaryStress, kPrimaryStress);
        return out;
    }
    if (s > 1 && !primary && !secondary) {
        if (!hasStressVowel(p))
            return p;
        return restress(kPrimaryStress + p);
    }
    return p;
}

} // namespace vz::tindrel
