#pragma once
// The four Latin-script languages of the Kokoro voices.

#include <QString>
#include <array>
#include <optional>

namespace vz {

enum class KokoroLatinLanguage { spanish, french, italian, portuguese };

inline constexpr std::array<KokoroLatinLanguage, 4> allKokoroLatinLanguages{
    KokoroLatinLanguage::spanish, KokoroLatinLanguage::french, KokoroLatinLanguage::italian,
    KokoroLatinLanguage::portuguese};

QString rawValue(KokoroLatinLanguage language);
// Exactly "es", "fr", "it" or "pt".
std::optional<KokoroLatinLanguage> kokoroLatinLanguage(const QString& rawValue);
// Lowercases the code first.
std::optional<KokoroLatinLanguage> kokoroLatinLanguageForGroupCode(const QString& groupCode);
// The phonemizer always delivers source ranges.
inline constexpr bool supportsSourceAssociation(KokoroLatinLanguage)
{
    return true;
}

} // namespace vz
