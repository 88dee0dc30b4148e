#pragma once
// Rewrites captured text so that a speech engine reads it the way a person would: numbers, dates, times,
// units, money, web addresses, contacts and list items become words of the read's language or get the
// punctuation that makes the engine pause. Its passes and rules live in its private part
// (detail/SpeechTextNormalizerPrivate.h).
//
// One instance serves one normalisation at a time: each call sets the instance's current words.

#include <QString>
#include <QStringView>
#include <memory>

namespace vz {

class SpeechTextNormalizerPrivate;

class SpeechTextNormalizer {
public:
    enum class ScalarDisposition { keep, drop, space, newline };
    enum class LanguageMode { english, localized, other };

    SpeechTextNormalizer();
    ~SpeechTextNormalizer();
    SpeechTextNormalizer(SpeechTextNormalizer&&) noexcept;
    SpeechTextNormalizer& operator=(SpeechTextNormalizer&&) noexcept;

    // A null or empty code is English; a code written with "_" ("en_US") is not.
    QString normalize(const QString& text, QStringView languageCode = {});
    static LanguageMode languageMode(QStringView languageCode);

    // Character clean-up alone, run by the capture pipeline before and apart from normalize().
    static QString normalizeScalars(const QString& text);
    static ScalarDisposition scalarDisposition(char32_t scalar);

private:
    friend struct SpeechTextNormalizerTestAccess;
    std::unique_ptr<SpeechTextNormalizerPrivate> d;
};

} // namespace vz
