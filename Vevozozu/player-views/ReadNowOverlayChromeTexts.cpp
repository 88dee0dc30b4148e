/*
 * Splits a detail line into chip texts, classifies such texts and supplies their colour role, help
 * and spoken wording. A text goes through overlayDetailChipKind() and the kind through
 * overlayDetailChipStyle(). The prefix test for metrics is shared by the splitter, which drops
 * them, and the classifier, which names them. The matched words are fixed English and must agree
 * with whatever writes the detail line.
 */
#include "Vevozozu/player-views/ReadNowOverlayChromeTexts.h"

#include <QLocale>

namespace vz {
namespace {

QString trimmedFullStops(QString text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Full stops inside the text stay. For a text of nothing but stops, start meets end, the
    // second loop does not run and the result is empty.
    while (start < end && text.at(start) == QLatin1Char('.'))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char('.'))
        --end;
    return text.mid(start, end - start);
}

bool isMetric(const QString& text)
{
    // The match is case-sensitive and includes the space, so "currently" is not a metric.
    return text.startsWith(QLatin1String("current ")) || text.startsWith(QLatin1String("total "));
}

} // namespace

QStringList readNowDetailChipTexts(const QString& detail)
{
    QStringList chips;
    // Outer spaces go first, since a stop followed by a space would not be at the end and would
    // survive.
    const QString line = trimmedFullStops(detail.trimmed());
    for (const QString& raw : line.split(QStringLiteral(" \u2022 "))) {
        const QString part = raw.trimmed();
        if (part.isEmpty() || isMetric(part) || part == QLatin1String("Paused"))
            continue;
        chips.append(part);
    }
    return chips;
}

OverlayDetailChipKind overlayDetailChipKind(const QString& text)
{
    if (text == QLatin1String("Paused"))
        return OverlayDetailChipKind::paused;
    // Both sides are lowered with the same locale, so its special case rules cannot make them
    // differ. This test runs before the metric one, so "current preparing" counts as preparing.
    if (QLocale().toLower(text).contains(QLocale().toLower(QStringLiteral("preparing"))))
        return OverlayDetailChipKind::preparing;
    if (isMetric(text))
        return OverlayDetailChipKind::metric;
    return OverlayDetailChipKind::other;
}

OverlayDetailChipStyle overlayDetailChipStyle(OverlayDetailChipKind kind)
{
    using R = ReadNowBarAppearanceRole;
    switch (kind) {
    case OverlayDetailChipKind::paused: return {R::warning, 0.95, false};
    case OverlayDetailChipKind::preparing: return {R::progressStatus, 0.95, false};
    case OverlayDetailChipKind::metric: return {R::primaryText, 0.92, true};
    case OverlayDetailChipKind::other: return {R::secondaryText, 0.95, false};
    }
    return {R::secondaryText, 0.95, false};
}

QString overlayDetailChipHelp(const QString& text)
{
    // Both spellings need the text to start with RTF; other texts get an empty string, meaning no
    // help.
    if (!text.startsWith(QLatin1String("RTF: ")) && !text.startsWith(QLatin1String("RTF ")))
        return {};
    return QStringLiteral(
        "RTF means Real-Time Factor. It compares audio-generation time with playback time. Lower is better: "
        "1.0\u00D7 means audio is generated in real time; 1.1\u00D7 means generation is slightly slower than "
        "playback; 2.0\u00D7 means it takes twice as long to generate the audio as it does to play it. If your RTF "
        "stays above 1.0\u00D7, playback may eventually stutter, pause, or run out of audio. Consider choosing a "
        "less demanding voice engine.");
}

QString readNowRemainingTimeAccessibilityLabel(bool isApproximate)
{
    const QString label = QStringLiteral("time left in current Playlist item");
    return isApproximate ? QStringLiteral("Approximate ") + label : label;
}

} // namespace vz
