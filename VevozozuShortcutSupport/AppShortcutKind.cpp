#include "VevozozuShortcutSupport/AppShortcutKind.h"

#include "VevozozuShortcutSupport/KeyboardShortcut.h"

namespace vz::AppShortcutKinds {

QString rawValue(AppShortcutKind kind)
{
    switch (kind) {
    case AppShortcutKind::readSelection:
        return QStringLiteral("readSelection");
    case AppShortcutKind::ocrCapture:
        return QStringLiteral("ocrCapture");
    }
    return {};
}

std::optional<AppShortcutKind> fromRawValue(const QString& text)
{
    for (AppShortcutKind kind : allCases) {
        if (rawValue(kind) == text)
            return kind;
    }
    return std::nullopt;
}

QString title(AppShortcutKind kind)
{
    switch (kind) {
    case AppShortcutKind::readSelection:
        return QStringLiteral("Read Selection");
    case AppShortcutKind::ocrCapture:
        return QStringLiteral("OCR Capture");
    }
    return {};
}

QString helpText(AppShortcutKind kind)
{
    switch (kind) {
    case AppShortcutKind::readSelection:
        return QStringLiteral(
            "Captures the current text selection from the frontmost app and starts reading it immediately.");
    case AppShortcutKind::ocrCapture:
        return QStringLiteral(
            "Starts OCR selection so you can drag a screen region and read the recognized text aloud.");
    }
    return {};
}

KeyboardShortcut defaultShortcut(AppShortcutKind kind)
{
    const auto controlShift = KeyboardShortcut::ModifierSet::control | KeyboardShortcut::ModifierSet::shift;
    switch (kind) {
    case AppShortcutKind::readSelection:
        return KeyboardShortcut{15, controlShift, std::nullopt};
    case AppShortcutKind::ocrCapture:
        return KeyboardShortcut{31, controlShift, std::nullopt};
    }
    return KeyboardShortcut::unassigned;
}

quint32 hotKeyIdentifier(AppShortcutKind kind)
{
    return kind == AppShortcutKind::readSelection ? 1 : 3;
}

QString registrationFailureTitle(AppShortcutKind kind)
{
    return QStringLiteral("Global ") + title(kind).toLower() +
           QStringLiteral(" shortcut registration failed");
}

} // namespace vz::AppShortcutKinds
