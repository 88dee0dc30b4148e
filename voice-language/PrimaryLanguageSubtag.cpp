/*
 * Skips leading hyphens and cuts at the next one, so "-es-MX" gives "es".
 */
#include "voice-language/PrimaryLanguageSubtag.h"

#include "platform/unicode/Unicode.h"

namespace vz {

QString primaryLanguageSubtag(QStringView languageCode)
{
    qsizetype start = 0;
    while (start < languageCode.size() && languageCode[start] == u'-')
        ++start;
    QStringView subtag = languageCode;
    if (start < languageCode.size()) {
        qsizetype end = languageCode.indexOf(u'-', start);
        // With no later hyphen, the length -1 makes mid take everything up to the end.
        subtag = languageCode.mid(start, end < 0 ? -1 : end - start);
    }
    return unicode::toLower(subtag.toString(), "root");
}

} // namespace vz
