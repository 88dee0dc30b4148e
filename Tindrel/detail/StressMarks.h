#pragma once
// The one place that changes the stress marks (ˈ primary, ˌ secondary) of a phoneme string.

#include <QString>
#include <optional>

namespace vz::tindrel {

inline constexpr QChar kPrimaryStress = QChar(0x02C8);
inline constexpr QChar kSecondaryStress = QChar(0x02CC);

bool isStressVowel(QChar c);
std::optional<QString> applyStress(const std::optional<QString>& phonemes, std::optional<double> stress);
QString restress(const QString& phonemes);

} // namespace vz::tindrel
