/*
 * Turns the key caps of a shortcut into labels, minimum widths and text forms for the views.
 * keyLabel is the shared source of the printed words, used for the drawn caps and for the compact
 * and written texts, so these stay in step; the spoken text takes the accessibility labels
 * instead.
 */
#include "Vevozozu/app-shortcuts/ShortcutKeycaps.h"

namespace vz::ShortcutKeycaps {

QString keyLabel(const KeyboardShortcutKeycap& keycap)
{
    if (keycap.width != KeyboardShortcutKeycapWidth::modifier)
        return keycap.primaryLabel;
    // The cap names the key as the keyboard prints it; Control is the one the keyboards shorten.
    if (keycap.id == u"modifier-control")
        return QStringLiteral("Ctrl");
    // A modifier without a secondary label falls back to its accessibility label, so the cap still
    // shows a word.
    return keycap.secondaryLabel.value_or(keycap.accessibilityLabel);
}

QVariantMap viewEntry(const KeyboardShortcutKeycap& keycap)
{
    // Both widths are supplied up front, so a view can switch between the label modes without
    // asking again.
    return {
        {QStringLiteral("id"), keycap.id},
        {QStringLiteral("label"), keyLabel(keycap)},
        {QStringLiteral("accessibilityLabel"), keycap.accessibilityLabel},
        {QStringLiteral("fullMinimumWidth"), minimumWidth(keycap, ShortcutKeycapLabelMode::symbolAndName)},
        {QStringLiteral("symbolOnlyMinimumWidth"), minimumWidth(keycap, ShortcutKeycapLabelMode::symbolOnly)},
    };
}

QVariantList viewEntries(const KeyboardShortcut& shortcut)
{
    QVariantList entries;
    for (const KeyboardShortcutKeycap& cap : shortcut.keycaps())
        entries.append(viewEntry(cap));
    return entries;
}

std::optional<QString> nameLine(const KeyboardShortcutKeycap&, ShortcutKeycapLabelMode)
{
    return std::nullopt;
}

double minimumWidth(const KeyboardShortcutKeycap& keycap, ShortcutKeycapLabelMode mode)
{
    switch (keycap.width) {
    case KeyboardShortcutKeycapWidth::standard:
        return 28;
    case KeyboardShortcutKeycapWidth::modifier:
        // Only modifier caps depend on the mode: 58 with the name, 28 without. The other widths
        // are equal in both, so a row gets narrower only through its modifiers.
        return mode == ShortcutKeycapLabelMode::symbolAndName ? 58 : 28;
    case KeyboardShortcutKeycapWidth::wide:
        return keycap.primaryLabel == u"Space" ? 72 : 54;
    }
    return 28;
}

namespace {

QString joinedKeyLabels(const KeyboardShortcut& shortcut, const QString& separator)
{
    const auto caps = shortcut.keycaps();
    // Joining an empty list would give an empty string, so a shortcut without caps is named
    // explicitly.
    if (caps.isEmpty())
        return QStringLiteral("None");
    QStringList labels;
    for (const KeyboardShortcutKeycap& cap : caps)
        labels << keyLabel(cap);
    return labels.join(separator);
}

} // namespace

QString compactLabel(const KeyboardShortcut& shortcut)
{
    return joinedKeyLabels(shortcut, QStringLiteral("+"));
}

QString writtenLabel(const KeyboardShortcut& shortcut)
{
    return joinedKeyLabels(shortcut, QStringLiteral(" + "));
}

QString spokenLabel(const KeyboardShortcut& shortcut)
{
    const auto caps = shortcut.keycaps();
    if (caps.isEmpty())
        return QStringLiteral("None");
    // Does not go through keyLabel, which would shorten Control to "Ctrl".
    QStringList labels;
    for (const KeyboardShortcutKeycap& cap : caps)
        labels << cap.accessibilityLabel;
    return labels.join(QStringLiteral(" + "));
}

ShortcutKeycapRowForm fittingForm(double offeredWidth, double fullWidth, double symbolOnlyWidth,
                                  bool allowsSymbolOnlyFallback, bool hasCompactLabel)
{
    // Without permission to fall back, the full form is kept even when it overflows. A width
    // exactly equal to the offer fits.
    if (!allowsSymbolOnlyFallback || fullWidth <= offeredWidth)
        return ShortcutKeycapRowForm::full;
    // With 100 offered and 120 needed in full, a symbol width of 80 gives symbolOnly. At 110 the
    // result is compactText, or still symbolOnly when there is no compact label.
    if (symbolOnlyWidth <= offeredWidth || !hasCompactLabel)
        return ShortcutKeycapRowForm::symbolOnly;
    return ShortcutKeycapRowForm::compactText;
}

} // namespace vz::ShortcutKeycaps
