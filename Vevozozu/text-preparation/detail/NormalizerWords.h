#pragma once
// The words the normaliser speaks in: the current word set, what is kept per locale (the ten digit
// words), and the spoken forms of plain numbers that every rule builds on. One normalisation at a time.

#include "voice-language/SpeechTextLocalization.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <array>

namespace vz {

class NormalizerWords {
public:
    struct FractionValue {
        qint64 numerator = 0;
        qint64 denominator = 1;
    };

    NormalizerWords();

    const SpeechTextLocalization& localization() const { return m_localization; }
    void setLocalization(SpeechTextLocalization localization);
    const QString& supportedShortSlashDateCues() const { return m_supportedShortSlashDateCues; }
    const QString& supportedContextualYearCues() const { return m_supportedContextualYearCues; }
    const QString& supportedFractionDenominatorPattern() const
    {
        return m_supportedFractionDenominatorPattern;
    }
    const QString& supportedUnicodeFractionGlyphs() const { return m_supportedUnicodeFractionGlyphs; }
    const QHash<QChar, FractionValue>& unicodeFractionValues() const { return m_unicodeFractionValues; }

    QString spokenNumber(const QString& number) const;
    QString spokenPointDigits(const QString& sign, const QString& digits) const;
    QString spokenFraction(qint64 numerator, qint64 denominator) const;
    QString integerWordsOf(const QString& text) const;
    // The localization's digit words, with ASCII digit runs read from the ten words kept for its locale.
    QString digitWordsOf(const QString& digits) const;
    QString unitWord(const QString& unit, const QString& number) const;

private:
    SpeechTextLocalization m_localization;
    QString m_supportedShortSlashDateCues;
    QString m_supportedContextualYearCues;
    QString m_supportedFractionDenominatorPattern;
    QString m_supportedUnicodeFractionGlyphs;
    QHash<QChar, FractionValue> m_unicodeFractionValues;
    QString m_digitWordsLocale;
    std::array<QString, 10> m_digitWords;
};

} // namespace vz
