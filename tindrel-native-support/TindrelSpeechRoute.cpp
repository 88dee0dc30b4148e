/*
 * Picks a pronunciation route from a language code by its first subtag alone, then, for English,
 * picks the accent from the whole code. A code that matches no route still gets American English,
 * so resolving never fails.
 */
#include "tindrel-native-support/TindrelSpeechRoute.h"

#include <QStringList>

namespace vz {

QString rawValue(TindrelAccent accent)
{
    return accent == TindrelAccent::britishEnglish ? QStringLiteral("britishEnglish")
                                                   : QStringLiteral("americanEnglish");
}

std::optional<TindrelAccent> tindrelAccentFromRawValue(const QString& raw)
{
    if (raw == QLatin1String("americanEnglish"))
        return TindrelAccent::americanEnglish;
    if (raw == QLatin1String("britishEnglish"))
        return TindrelAccent::britishEnglish;
    // The match is exact and case-sensitive, so "BritishEnglish" gives no accent.
    return std::nullopt;
}

TindrelAccent resolveTindrelAccent(const std::optional<QString>& languageCode)
{
    if (languageCode && languageCode->compare(QLatin1String("en-GB"), Qt::CaseInsensitive) == 0)
        return TindrelAccent::britishEnglish;
    return TindrelAccent::americanEnglish;
}

TindrelSpeechRoute TindrelSpeechRoute::resolve(const std::optional<QString>& languageCode)
{
    const QString code = languageCode.value_or(QString());
    // "pt-BR" splits into "pt" and "BR" and takes the latin route "pt"; an empty code yields no
    // parts and so an empty primary.
    const QStringList parts = code.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    const QString primary = parts.isEmpty() ? QString() : parts.first().toLower();
    if (primary == QLatin1String("en"))
        return english(resolveTindrelAccent(code));
    static const QStringList latinLanguages{QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("it"),
                                            QStringLiteral("pt")};
    if (latinLanguages.contains(primary))
        return latin(primary);
    return english(TindrelAccent::americanEnglish);
}

} // namespace vz
