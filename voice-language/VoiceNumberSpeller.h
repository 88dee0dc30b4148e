#pragma once
// Numbers in words for the speech languages, on ICU's spell-out rules. One process-wide lock guards the
// formatter cache (one formatter per locale identifier, never evicted); it is held for one formatting at a
// time, so callers may spell several numbers in a row from any thread.

#include <QString>
#include <QStringView>
#include <optional>

namespace vz {

class VoiceNumberSpeller {
public:
    VoiceNumberSpeller() = delete;

    // The integer in words; its decimal digits when the formatter gives nothing.
    static QString integerWords(qint64 value, const QString& localeIdentifier);
    // One word per character (grapheme cluster), joined by single spaces; anything but 0-9 reads as zero.
    static QString digitWords(const QString& text, const QString& localeIdentifier);
    // "-?digits" with "," or "." as grouping ("1,234", "1.234") or as the decimal separator ("2,5", "2.5").
    // Absent for anything else, for integers beyond 64 bits, and for mixed grouping with decimals.
    static std::optional<QString> words(const QString& text, const QString& localeIdentifier);
    // "en_US", "es_ES", "fr_FR", "it_IT" or "pt_BR" by primary language subtag; absent otherwise.
    static std::optional<QString> localeIdentifier(QStringView languageCode);

    // How many formatters the cache holds, for checks that no identifier gets a second one.
    static qsizetype cachedFormatterCount();
};

} // namespace vz
