#pragma once
// Per-language words with which the text normaliser speaks numbers, money, units, fractions, dates, times
// and chapter headings. Five sets exist (English, Spanish, French, Italian, Portuguese), each built once
// per process and immutable; a SpeechTextLocalization is a cheap copy that shares its set.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

namespace vz {

class SpeechTextLocalization {
public:
    struct WordPair {
        WordPair() = default;
        WordPair(QString singular, QString plural) : singular(std::move(singular)), plural(std::move(plural))
        {
        }
        QString singular;
        QString plural;
        bool operator==(const WordPair&) const = default;
    };

    struct CurrencyWords {
        WordPair whole;
        WordPair cent;
        bool operator==(const CurrencyWords&) const = default;
    };

    // The set for a language code by its primary subtag (es, fr, it, pt); English for anything else,
    // including a null or empty code.
    static SpeechTextLocalization localization(QStringView languageCode = {});
    // True for es, fr, it and pt only: the languages whose words differ from English.
    static bool hasLocalizedVerbalization(QStringView languageCode);
    static SpeechTextLocalization english();

    const QString& localeIdentifier() const;
    const QString& decimalSeparatorWord() const;
    const QString& negativeWord() const;
    const QString& andWord() const;
    const QString& percentWord() const;
    const WordPair& degreeWords() const;
    const QString& rangeConnector() const;
    const QString& dimensionConnector() const;
    const QString& chapterLabel() const;
    // English magnitude word ("billion", "million", "thousand") to this language's word.
    const QHash<QString, QString>& magnitudeWords() const;
    // Currency symbol ("$", "€", "£", "¥") to its unit and hundredth words.
    const QHash<QString, CurrencyWords>& currencyWords() const;
    // Lower-case unit token ("gb", "ft", "hours", ...) to the unit's words.
    const QHash<QString, WordPair>& unitWords() const;
    const QHash<qint64, WordPair>& fractionDenominators() const;
    // Twelve names, January first.
    const QStringList& monthNames() const;

    // The name for 1 to 12, the number's decimal digits for anything else.
    QString monthName(qint64 month) const;

    QString integerWords(qint64 value) const;
    QString digitWords(const QString& digits) const;
    QString ordinalWords(qint64 value) const;
    // A year written in digits ("+"/"-" allowed); any other text comes back unchanged.
    QString yearWords(const QString& year) const;
    QString clockWords(qint64 hour, qint64 minute) const;
    QString shortDateWords(qint64 month, qint64 day) const;
    QString dateWords(qint64 month, qint64 day, const QString& year) const;
    QString verboseDateWords(qint64 month, qint64 day, const QString& year) const;

    struct Data;

private:
    explicit SpeechTextLocalization(std::shared_ptr<const Data> data) : d(std::move(data)) {}
    static SpeechTextLocalization spanish();
    static SpeechTextLocalization french();
    static SpeechTextLocalization italian();
    static SpeechTextLocalization portuguese();

    std::shared_ptr<const Data> d;
};

} // namespace vz
