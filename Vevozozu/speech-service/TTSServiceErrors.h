#pragma once
// Errors of the speech service: platform errors of the domain "Vevozozu.TTSService".

#include "platform/async/Errors.h"

#include <QString>

namespace vz {

inline const QString ttsServiceErrorDomain = QStringLiteral("Vevozozu.TTSService");

inline DomainError ttsServiceError(int code, const QString& message)
{
    return DomainError(ttsServiceErrorDomain, code, message);
}

// The shortest decimal form that reads back exactly, with at least one fractional digit
// ("24000.0", "22050.5", "nan", "-inf").
QString shortestDecimalText(double value);
// Rounded to a whole number, halves away from zero ("24000").
QString wholeNumberText(double value);

} // namespace vz
