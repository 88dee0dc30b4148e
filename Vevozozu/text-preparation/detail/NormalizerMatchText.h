#pragma once
// What the normaliser's rules read from a match and its text: groups, integers, amounts, years and the
// words around them. Pure functions of their arguments.

#include "platform/unicode/Unicode.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

namespace vz {

using TextMatch = unicode::RegexMatch;

namespace detail {

// Signed 64-bit decimal with an optional sign; nothing for anything else.
std::optional<qint64> parseInteger(QStringView text);
// Capture group k, empty when it took no part.
QString group(const TextMatch& match, const QString& text, int k);
std::pair<QString, QString> splitTrailingPunctuation(const QString& token);
QString collapsingSpaceRunsAndTrimming(const QString& text);
std::optional<QString> canonicalAmountDigits(const QString& amount);
std::optional<QString> canonicalMagnitudeWord(const QString& lowercased);
bool isFollowedBySentenceBoundary(const TextMatch& match, const QString& text);
std::optional<QString> countryCodeWord(const TextMatch& match, const QString& text, int group);
QString expandedTwoDigitYear(const QString& year);
QString meridiemLetters(const QString& first, const QString& second);

} // namespace detail
} // namespace vz
