#pragma once
// The rules on web addresses, e-mail addresses, command-line options, handles, phone numbers, dates,
// years and clock times, with the spoken forms of their matches. An option's value is read by the number
// and money rules.

#include "Vevozozu/text-preparation/detail/NormalizerMatchText.h"
#include "Vevozozu/text-preparation/detail/NormalizerMoneyRules.h"
#include "Vevozozu/text-preparation/detail/NormalizerNumberRules.h"
#include "Vevozozu/text-preparation/detail/NormalizerWords.h"

namespace vz {

class NormalizerWebRules {
public:
    NormalizerWebRules(const NormalizerWords& words, const NormalizerNumberRules& numbers,
                       const NormalizerMoneyRules& money)
        : m_words(words), m_numbers(numbers), m_money(money)
    {
    }

    // Each rule on a text of its own, and on the text being rewritten.
    QString normalizeURLs(const QString& text) const;
    QString normalizeEmailAddresses(const QString& text) const;
    QString normalizeCommandLineFlags(const QString& text) const;
    QString normalizeMentions(const QString& text) const;
    QString normalizePhoneNumbers(const QString& text) const;
    QString normalizeSlashDates(const QString& text) const;
    QString normalizeMonthNameDates(const QString& text) const;
    QString normalizeContextualYears(const QString& text) const;
    QString normalizeMeridiemClockRanges(const QString& text) const;
    QString normalizeMeridiemHourRanges(const QString& text) const;
    QString normalizeClockRanges(const QString& text) const;
    QString normalizeMeridiemHours(const QString& text) const;
    QString normalizeMeridiemClockTimes(const QString& text) const;
    void normalizeURLs(detail::PassText& text) const;
    void normalizeEmailAddresses(detail::PassText& text) const;
    void normalizeCommandLineFlags(detail::PassText& text) const;
    void normalizeMentions(detail::PassText& text) const;
    void normalizePhoneNumbers(detail::PassText& text) const;
    void normalizeSlashDates(detail::PassText& text) const;
    void normalizeMonthNameDates(detail::PassText& text) const;
    void normalizeContextualYears(detail::PassText& text) const;
    void normalizeMeridiemClockRanges(detail::PassText& text) const;
    void normalizeMeridiemHourRanges(detail::PassText& text) const;
    void normalizeClockRanges(detail::PassText& text) const;
    void normalizeMeridiemHours(detail::PassText& text) const;
    void normalizeMeridiemClockTimes(detail::PassText& text) const;

    // Text readers of the web forms.
    QString spokenURLText(const QString& address) const;
    QString spokenDomain(const QString& domain) const;
    QString spokenTechnicalToken(const QString& token) const;
    QString spokenFlagValue(const QString& value) const;

    QString spokenURL(const TextMatch& match, const QString& text) const;
    QString spokenEmailAddress(const TextMatch& match, const QString& text) const;
    QString spokenCommandLineFlag(const TextMatch& match, const QString& text) const;
    QString spokenMention(const TextMatch& match, const QString& text) const;
    QString spokenParenthesizedPhoneNumber(const TextMatch& match, const QString& text) const;
    QString spokenSeparatedPhoneNumber(const TextMatch& match, const QString& text) const;
    QString spokenSlashDate(const TextMatch& match, const QString& text) const;
    QString spokenCuedShortDate(const TextMatch& match, const QString& text) const;
    QString spokenMonthNameDate(const TextMatch& match, const QString& text) const;
    QString spokenContextualYear(const TextMatch& match, const QString& text) const;
    QString spokenClockRange(const TextMatch& match, const QString& text) const;
    QString spokenMeridiemClockRange(const TextMatch& match, const QString& text) const;
    QString spokenMeridiemHourRange(const TextMatch& match, const QString& text) const;
    QString spokenMeridiemHour(const TextMatch& match, const QString& text) const;
    QString spokenMeridiemClock(const TextMatch& match, const QString& text) const;

private:
    const NormalizerWords& m_words;
    const NormalizerNumberRules& m_numbers;
    const NormalizerMoneyRules& m_money;
};

} // namespace vz
