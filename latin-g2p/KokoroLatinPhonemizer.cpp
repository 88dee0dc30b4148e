#include "latin-g2p/KokoroLatinPhonemizer.h"

#include "latin-g2p/detail/Characters.h"
#include "latin-g2p/detail/LatinPhonemizer.h"
#include "platform/unicode/Unicode.h"

#include <QStringList>
#include <unicode/uchar.h>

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
    return {};
}

std::optional<KokoroLatinLanguage> kokoroLatinLanguage(const QString& raw)
{
    for (KokoroLatinLanguage l : allKokoroLatinLanguages)
        if (rawValue(l) == raw)
            return l;
    return std::nullopt;
}

std::optional<KokoroLatinLanguage> kokoroLatinLanguageForGroupCode(const QString& groupCode)
{
    return kokoroLatinLanguage(unicode::toLower(groupCode));
}

namespace {

LatinPhonemizer::Language ruleSetOf(KokoroLatinLanguage language)
{
    switch (language) {
    case KokoroLatinLanguage::spanish:
        return LatinPhonemizer::Language::spanish;
    case KokoroLatinLanguage::french:
        return LatinPhonemizer::Language::french;
    case KokoroLatinLanguage::italian:
        return LatinPhonemizer::Language::italian;
    case KokoroLatinLanguage::portuguese:
        return LatinPhonemizer::Language::portuguese;
    }
    return LatinPhonemizer::Language::spanish;
}

QString lowercased(const QString& word)
{
    for (QChar c : word)
        if (c.unicode() >= 0x80)
            return unicode::toLower(word);
    QString out = word;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

QString decomposed(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0xC0)
            return unicode::normalized(s, unicode::NormalizationForm::NFD);
    return s;
}

enum class CharacterClass { whitespace, number, wordOther, other };

char32_t firstScalar(QStringView character)
{
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

CharacterClass classify(QStringView character)
{
    const char32_t c = firstScalar(character);
    if (u_hasBinaryProperty(UChar32(c), UCHAR_WHITE_SPACE))
        return CharacterClass::whitespace;
    if (u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE)
        return CharacterClass::number;
    if (c == U'\'' || c == U'\u2019' || c == U'-' || u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC))
        return CharacterClass::wordOther;
    return CharacterClass::other;
}

bool isWordCharacter(CharacterClass k)
{
    return k == CharacterClass::number || k == CharacterClass::wordOther;
}

} // namespace

std::vector<KokoroLatinPhonemizer::Run> KokoroLatinPhonemizer::runs(const QString& text)
{
    const std::vector<qsizetype> bounds = latin_detail::characterBoundaries(text);
    const size_t n = bounds.size() - 1;
    auto character = [&](size_t i) { return QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]); };
    std::vector<CharacterClass> classes(n);
    for (size_t i = 0; i < n; ++i)
        classes[i] = classify(character(i));
    auto isHyphen = [&](size_t i) { return character(i) == u"-"; };
    auto isNumber = [&](size_t i) { return i < n && classes[i] == CharacterClass::number; };

    std::vector<Run> out;
    size_t i = 0;
    while (i < n) {
        const size_t start = i;
        RunKind kind = RunKind::word;
        if (classes[i] == CharacterClass::whitespace) {
            kind = RunKind::space;
            while (i < n && classes[i] == CharacterClass::whitespace)
                ++i;
        } else if (isNumber(i) || (isHyphen(i) && isNumber(i + 1))) {
            // A number run: an optional leading hyphen, digits, and "." or "," between digits.
            if (isHyphen(i))
                ++i;
            while (i < n) {
                if (isNumber(i))
                    ++i;
                else if ((character(i) == u"." || character(i) == u",") && isNumber(i + 1))
                    ++i;
                else
                    break;
            }
        } else if (isWordCharacter(classes[i])) {
            while (i < n && isWordCharacter(classes[i]))
                ++i;
        } else {
            kind = RunKind::punctuation;
            while (i < n && classes[i] == CharacterClass::other)
                ++i;
        }
        const qsizetype location = bounds[start];
        const qsizetype length = bounds[i] - location;
        out.push_back({kind, text.mid(location, length), location, length});
    }
    return out;
}

QString KokoroLatinPhonemizer::phonemizeWord(const QString& word) const
{
    QString p = LatinPhonemizer{ruleSetOf(m_language)}.phonemize(lowercased(word));
    // ɐ is replaced inside ɐ̃ too: the model's vocabulary has ə, not ɐ.
    static const std::pair<QString, QString> replacements[] = {{QStringLiteral("dʒ"), QStringLiteral("ʤ")},
                                                               {QStringLiteral("tʃ"), QStringLiteral("ʧ")},
                                                               {QStringLiteral("dz"), QStringLiteral("ʣ")},
                                                               {QStringLiteral("ʁ"), QStringLiteral("ɹ")},
                                                               {QStringLiteral("ɐ"), QStringLiteral("ə")}};
    for (const auto& [from, to] : replacements)
        p.replace(from, to);
    if (latin_detail::characterCount(p) >= 4)
        p.prepend(u"ˈ");
    return decomposed(p);
}

QString KokoroLatinPhonemizer::phonemizeRun(const QString& run) const
{
    if (std::optional<QString> locale = m_numbers->localeIdentifier(rawValue(m_language))) {
        if (std::optional<QString> words = m_numbers->words(run, *locale)) {
            QStringList parts;
            for (QStringView part : QStringView(*words).split(u' ', Qt::SkipEmptyParts))
                parts.append(phonemizeWord(part.toString()));
            return parts.join(u' ');
        }
    }
    return phonemizeWord(run);
}

KokoroLatinPhonemeProjection KokoroLatinPhonemizer::projection(const QString& preprocessedText) const
{
    KokoroLatinPhonemeProjection p;
    p.preprocessedText = preprocessedText;
    bool pendingSpace = false;
    for (Run& run : runs(preprocessedText)) {
        if (run.kind == RunKind::space) {
            if (!p.phonemes.isEmpty())
                pendingSpace = true;
            continue;
        }
        if (pendingSpace && !p.phonemes.isEmpty() && !p.tokens.empty()) {
            p.phonemes += u' ';
            p.tokens.back().trailingWhitespace = QStringLiteral(" ");
        }
        QString phonemes = run.kind == RunKind::word ? phonemizeRun(run.text) : run.text;
        p.phonemes += phonemes;
        p.tokens.push_back({std::move(run.text), run.location, run.length, std::move(phonemes), QString()});
        pendingSpace = false;
    }
    return p;
}

} // namespace vz
