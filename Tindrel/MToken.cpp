/*
 * Renders a token and its attribute record as one line of text, with the token's description
 * embedding that of its meta. The show overloads format optional values and booleans.
 */
#include "Tindrel/MToken.h"

#include <QStringList>

namespace vz::tindrel {

namespace {
// Text is quoted and absence is not, so an empty string shows as a pair of quotes and a missing
// one as nil.
template <typename T> QString show(const std::optional<T>& value)
{
    if (!value)
        return QStringLiteral("nil");
    if constexpr (std::is_same_v<T, QString>)
        return QLatin1Char('"') + *value + QLatin1Char('"');
    else
        return QString::number(*value);
}
QString show(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

QString Underscore::description() const
{
    // One arg call substitutes all seven values in a single pass, so a percent marker inside a
    // value is left alone.
    return QStringLiteral("Underscore(is_head: %1, alias: %2, stress: %3, currency: %4, num_flags: \"%5\", "
                          "prespace: %6, rating: %7)")
        .arg(show(is_head), show(alias), show(stress), show(currency), num_flags, show(prespace),
             show(rating));
}

QString MToken::description() const
{
    return QStringLiteral("MToken(text: \"%1\", tokenRange: %2..<%3, tag: %4, whitespace: \"%5\", phonemes: "
                          "%6, start_ts: %7, end_ts: %8, meta: %9)")
        .arg(text)
        .arg(tokenRange.location)
        .arg(tokenRange.end())
        .arg(tag ? nlp::tagName(*tag) : QStringLiteral("nil"), whitespace, show(phonemes), show(start_ts),
             show(end_ts), meta.description());
}

} // namespace vz::tindrel
