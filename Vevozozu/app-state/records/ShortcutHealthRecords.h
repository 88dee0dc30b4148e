#pragma once
// The health of the helper that keeps shortcuts working while the application is closed, and a press of
// a registered shortcut while the recorder captures a new combination.

#include "VevozozuShortcutSupport/KeyboardShortcut.h"

#include <QString>
#include <QUrl>
#include <QUuid>
#include <variant>

namespace vz {

// Equal when the case and its value are equal.
struct ShortcutHelperHealth {
    struct HelperMissing {
        QUrl bundleURL;
        bool operator==(const HelperMissing&) const = default;
    };
    struct LaunchFailure {
        QString message;
        bool operator==(const LaunchFailure&) const = default;
    };
    enum class Plain { disabled, checking, healthy, requiresApproval, serviceNotDiscovered, helperStopped };

    std::variant<Plain, HelperMissing, LaunchFailure> state = Plain::disabled;

    static ShortcutHelperHealth disabled() { return {Plain::disabled}; }
    static ShortcutHelperHealth checking() { return {Plain::checking}; }
    static ShortcutHelperHealth healthy() { return {Plain::healthy}; }
    static ShortcutHelperHealth requiresApproval() { return {Plain::requiresApproval}; }
    static ShortcutHelperHealth serviceNotDiscovered() { return {Plain::serviceNotDiscovered}; }
    static ShortcutHelperHealth helperStopped() { return {Plain::helperStopped}; }
    static ShortcutHelperHealth helperMissing(QUrl bundleURL)
    {
        return {HelperMissing{std::move(bundleURL)}};
    }
    static ShortcutHelperHealth launchFailure(QString message) { return {LaunchFailure{std::move(message)}}; }

    bool operator==(const ShortcutHelperHealth&) const = default;
};

// A fresh id for every press, so the same combination pressed twice is two events.
struct ShortcutRecordingEvent {
    QUuid id;
    KeyboardShortcut shortcut;
    bool operator==(const ShortcutRecordingEvent&) const = default;
};

} // namespace vz
