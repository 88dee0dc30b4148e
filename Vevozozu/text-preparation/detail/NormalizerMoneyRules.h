#pragma once
// The rules on money: currency codes and amounts, the symbol classes of the current word set, and the
// words of an amount. The currency patterns are kept per word set (word sets are shared and immutable).

#include "Vevozozu/text-preparation/detail/NormalizerMatchText.h"
#include "Vevozozu/text-preparation/detail/NormalizerWords.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vz {

namespace detail {
class PassText;
struct CurrencyPatterns;
} // namespace detail

class NormalizerMoneyRules {
public:
    explicit NormalizerMoneyRules(const NormalizerWords& words) : m_words(words) {}

    QString normalizeCurrencyCodes(const QString& text) const;
    QString normalizeCurrencyAmounts(const QString& text) const;
    void normalizeCurrencyCodes(detail::PassText& text) const;
    void normalizeCurrencyAmounts(detail::PassText& text) const;

    static const QStringList& dotDecimalCurrencySymbols();
    // ISO code to symbol, in ascending code order.
    static const std::vector<std::pair<QString, QString>>& currencySymbolsByCode();
    bool hasCurrencyWords(const QString& symbol) const;
    QString currencySymbolPattern() const;
    QString dotDecimalCurrencySymbolPattern() const;
    QString flexibleCurrencySymbolPattern() const;
    // The patterns of the current word set.
    const detail::CurrencyPatterns& currencyPatterns() const;

    // attributive: the amount describes the word after it ("a $5 bill"), said with the singular unit.
    QString spokenCurrencyAmount(const QString& symbol, const QString& sign, const QString& amount,
                                 const std::optional<QString>& magnitude, bool attributive = false) const;
    std::optional<QString> spokenMajorMinorAmount(const QString& amount,
                                                  const SpeechTextLocalization::CurrencyWords& words) const;
    QString spokenTrailingSymbolAmount(const TextMatch& match, const QString& text) const;
    QString spokenCurrencyRange(const TextMatch& match, const QString& text) const;
    QString spokenTrailingSymbolCurrencyRange(const TextMatch& match, const QString& text) const;
    QString groupedCurrencyAmountReplacement(const TextMatch& match, const QString& text) const;
    QString flexibleCurrencyAmountReplacement(const TextMatch& match, const QString& text) const;
    QString currencySymbolForCode(const TextMatch& match, const QString& text) const;
    QString trailingCurrencySymbolForCode(const TextMatch& match, const QString& text) const;
    static QString removingGroupSeparators(const QString& text);

private:
    const NormalizerWords& m_words;
    mutable const void* m_currencyWordSet = nullptr;
    mutable std::shared_ptr<const detail::CurrencyPatterns> m_currencyPatterns;
};

} // namespace vz
