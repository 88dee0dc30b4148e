#pragma once
// How a shortcut's key caps are drawn. Keyboards on this desktop print words on their modifier keys, so a
// modifier cap shows its keyboard label (Ctrl, Alt, Shift, Super) where the cap records carry symbols,
// and the compact form spells the shortcut the way the desktop's own shortcut settings do
// ("Ctrl+Shift+R"). Sizes in logical pixels.

#include "VevozozuShortcutSupport/KeyboardShortcut.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vz {

enum class ShortcutKeycapLabelMode { symbolAndName, symbolOnly };

// The forms a keycap row falls back through when it does not fit, in order.
enum class ShortcutKeycapRowForm { full, symbolOnly, compactText };

namespace ShortcutKeycaps {

inline constexpr double minimumHeight = 28;
inline constexpr double horizontalPadding = 3;
inline constexpr double spacing = 4;

// The word printed on the key: "Ctrl", "Alt", "Shift", "Super" for modifiers, the key's name otherwise.
QString keyLabel(const KeyboardShortcutKeycap& keycap);
// The name line under the label; none on this desktop, whose modifier labels are already words.
std::optional<QString> nameLine(const KeyboardShortcutKeycap& keycap, ShortcutKeycapLabelMode mode);
// The cap's frame never gets narrower than this (its label may widen it).
double minimumWidth(const KeyboardShortcutKeycap& keycap, ShortcutKeycapLabelMode mode);
// "Ctrl+Shift+R"; "None" without a key.
QString compactLabel(const KeyboardShortcut& shortcut);
// The caps' own words between " + ": "Ctrl + Shift + R", "None" without a key; what the editor writes
// beside the caps, so it spells the modifiers as they do.
QString writtenLabel(const KeyboardShortcut& shortcut);
// What assistive technology reads for the shortcut: "Control + Shift + R", "None" without a key.
QString spokenLabel(const KeyboardShortcut& shortcut);

// What a keycap view binds to: id, label, accessibilityLabel and the two minimum widths.
QVariantMap viewEntry(const KeyboardShortcutKeycap& keycap);
// The view entries of a shortcut's caps; none without a key.
QVariantList viewEntries(const KeyboardShortcut& shortcut);

// The first form whose ideal width fits the offered width; when none fits, the last one available.
ShortcutKeycapRowForm fittingForm(double offeredWidth, double fullWidth, double symbolOnlyWidth,
                                  bool allowsSymbolOnlyFallback, bool hasCompactLabel);

} // namespace ShortcutKeycaps
} // namespace vz
