#pragma once
// English number words: cardinals, decimals, ordinals and years.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace vz::tindrel {

// An exact base-10 number: sign, integer digits and fraction digits (no leading zeros in the
// integer part except a lone "0", no trailing zeros in the fraction).
struct DecimalValue {
    bool negative = false;
    QString integerDigits = QStringLiteral("0");
    QString fractionDigits;

    // Parses an optional sign, digits and an optional fraction ("12", "-0.50", ".5", "7.");
    // longer than kMaxDigits significant digits is refused, as a platform decimal would lose them.
    static std::optional<DecimalValue> parse(QStringView text);
    static DecimalValue fromInteger(qint64 value);
    bool isZero() const { return integerDigits == u"0" && fractionDigits.isEmpty(); }
    bool operator==(const DecimalValue&) const = default;

    static constexpr int kMaxDigits = 38;
};

class EnglishNum2Word {
public:
    EnglishNum2Word();

    QString cardinal(qint64 n) const;
    // The cardinal words of a non-negative integer written as decimal digits.
    QString cardinalOfDigits(QStringView digits) const;
    QString toWords(const DecimalValue& v) const;
    QString toOrdinal(const DecimalValue& v) const;
    QString toYear(const DecimalValue& v, const std::optional<QString>& suffix = std::nullopt) const;

    QString negWord = QStringLiteral("minus ");
    QString pointWord = QStringLiteral("point");
    std::vector<std::pair<int, QString>> midNumWords;
    std::vector<QString> lowNumWords;
    std::vector<std::pair<QString, QString>> ords;
    std::vector<std::pair<int, QString>> cards; // decimal exponent → scale word

private:
    QString cardinalOfMagnitude(quint64 n) const;
};

} // namespace vz::tindrel
