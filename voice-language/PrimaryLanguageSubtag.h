#pragma once

#include <QString>
#include <QStringView>

namespace vz {

// The first non-empty run of a language code before a hyphen, lower-cased with full Unicode case
// mapping ("es-MX" -> "es"). An underscore is no separator: "pt_BR" gives "pt_br". A code made only of
// hyphens is returned whole, lower-cased.
QString primaryLanguageSubtag(QStringView languageCode);

} // namespace vz
