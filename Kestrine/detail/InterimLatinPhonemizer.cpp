/*
 * Spells Latin-script text as rough phonemes, letter by letter, when the interim phonemizer is the
 * one in use. Text is cut into words and single punctuation marks; each token records its UTF-16
 * place in the input, and the joined phonemes are what gets spoken.
 */
#include "Kestrine/KokoroLatinG2P.h"

#if VZ_KESTRINE_INTERIM_LATIN_G2P

namespace vz {

QString rawValue(KokoroLatinLanguage language)
{
    switch (language) {
    case KokoroLatinLanguage::spanish:
        return QStringLiteral("es");
    case KokoroLatinLanguage::french:
        return QStringLiteral("fr");
    case KokoroLatinLanguage::italian:
        return QStringLiteral("it");
    case KokoroLatinLanguage::portuguese:
        return QStringLiteral("pt");
    }
    // Reached only by a value outside the enumeration; gives a null string.
    return {};
}

std::optional<KokoroLatinLanguage> kokoroLatinLanguageFromRawValue(const QString& raw)
{
    // Matches exactly: "es" is found, "ES" and "es-MX" are not.
    for (auto l : {KokoroLatinLanguage::spanish, KokoroLatinLanguage::french, KokoroLatinLanguage::italian,
                   KokoroLatinLanguage::portuguese})
        if (rawValue(l) == raw)
            return l;
    return std::nullopt;
}

// "Él  va." gives "Él" at 0, "va" at 4 and "." at 6, with the phonemes "el va.".
KokoroLatinPhonemeProjection KokoroLatinPhonemizer::projection(const QString& text) const
{
    static const QString kept = QStringLiteral(";:,.!?—…¡¿");
    KokoroLatinPhonemeProjection p{text, {}, {}};
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Leading space belongs to no token, yet still counts in the locations.
    while (i < n && text[i].isSpace())
        ++i;
    while (i < n) {
        const bool punct = kept.contains(text[i]);
        qsizetype j = i + 1;
        if (!punct)
            while (j < n && !text[j].isSpace() && !kept.contains(text[j]))
                ++j;
        qsizetype k = j;
        while (k < n && text[k].isSpace())
            ++k;
        KokoroLatinPhonemeToken t{text.mid(i, j - i), i, j - i, {}, k > j ? QStringLiteral(" ") : QString()};
        // Decomposition splits "é" into "e" and an accent, which the range test then drops. Digits
        // go too, so "12" stays a token with empty phonemes.
        for (QChar c : t.text.normalized(QString::NormalizationForm_D).toLower()) {
            if (c >= u'a' && c <= u'z')
                t.phonemes += c == u'g' ? QChar(0x0261) : c;
            else if (punct && c != u'¡' && c != u'¿')
                t.phonemes += c;
        }
        p.phonemes += t.phonemes + t.trailingWhitespace;
        p.tokens.push_back(std::move(t));
        i = k;
    }
    return p;
}

} // namespace vz

#endif
