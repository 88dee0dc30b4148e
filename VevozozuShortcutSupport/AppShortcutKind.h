#pragma once
// The actions a global shortcut can trigger, shared by the application and the shortcut helper.

#include <QString>
#include <array>
#include <optional>

namespace vz {

struct KeyboardShortcut;

enum class AppShortcutKind {
    readSelection,
    ocrCapture,
};

namespace AppShortcutKinds {

inline constexpr std::array<AppShortcutKind, 2> allCases{AppShortcutKind::readSelection,
                                                         AppShortcutKind::ocrCapture};

QString rawValue(AppShortcutKind kind);
// Any other text names no kind.
std::optional<AppShortcutKind> fromRawValue(const QString& rawValue);

QString title(AppShortcutKind kind);
QString helpText(AppShortcutKind kind);
KeyboardShortcut defaultShortcut(AppShortcutKind kind);
// 1 and 3: the ids that hot keys of earlier builds carried, kept so both programs agree.
quint32 hotKeyIdentifier(AppShortcutKind kind);
// "Global read selection shortcut registration failed".
QString registrationFailureTitle(AppShortcutKind kind);

} // namespace AppShortcutKinds
} // namespace vz
