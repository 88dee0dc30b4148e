#pragma once
// The desktop as the selection capture sees it, scripted: what AT-SPI answers, the window in front, and a
// clipboard whose copy result arrives at a chosen poll.

#include "platform/accessibility/FocusedSelection.h"
#include "platform/desktop-selection/ClipboardAccess.h"
#include "platform/desktop-selection/DesktopWindows.h"

#include <functional>

namespace vz::test {

struct FakeAccessibility final : FocusedSelectionReading {
    FocusedSelectionRead answer;
    std::optional<qint64> askedProcess;
    FocusedSelectionRead readFocusedSelection(std::optional<qint64> processID) override
    {
        askedProcess = processID;
        return answer;
    }
};

struct FakeWindows final : ActiveWindowReading, CopyKeystrokePosting {
    std::optional<ActiveWindowFacts> active;
    bool keystrokeWorks = true;
    bool reachesEveryone = true; // false: a Wayland session, where only XWayland's programs get the keystroke
    int keystrokes = 0;
    bool lastWasTerminal = false;
    std::function<void()> onKeystroke;

    std::optional<ActiveWindowFacts> activeWindow() override { return active; }
    // The one window this desktop knows is the active one.
    std::optional<ActiveWindowFacts> window(quint32 windowID) override
    {
        return active && active->windowID == windowID ? active : std::nullopt;
    }
    bool postCopyKeystroke(bool terminal) override
    {
        ++keystrokes;
        lastWasTerminal = terminal;
        if (keystrokeWorks && onKeystroke)
            onKeystroke();
        return keystrokeWorks;
    }
    bool reachesEveryProgram() const override { return reachesEveryone; }
};

struct FakeClipboard final : ClipboardAccessing {
    ClipboardSnapshot contents;
    std::optional<QString> primary;
    qint64 changes = 0;
    int pauses = 0;
    int pausedMilliseconds = 0;
    // What the copy puts on the clipboard, and at which poll it arrives.
    std::optional<ClipboardSnapshot> copyResult;
    int copyArrivesAtPoll = 1;
    bool copyRequested = false;
    std::function<void()> duringPause;

    qint64 changeCount() const override { return changes; }
    ClipboardSnapshot snapshot() override { return contents; }
    void restore(const ClipboardSnapshot& snapshot) override
    {
        contents = {snapshot.items, {}};
        ++changes;
    }
    std::optional<QString> plainText() override
    {
        if (contents.items.isEmpty() || !contents.items.front().contains(QStringLiteral("text/plain")))
            return std::nullopt;
        return QString::fromUtf8(contents.items.front().value(QStringLiteral("text/plain")));
    }
    std::optional<QString> primarySelectionText() override { return primary; }
    void pause(int milliseconds) override
    {
        ++pauses;
        pausedMilliseconds += milliseconds;
        if (duringPause)
            duringPause();
        if (copyRequested && copyResult && pauses == copyArrivesAtPoll) {
            contents = *copyResult;
            ++changes;
        }
    }
};

inline ClipboardSnapshot textClipboard(const QString& text)
{
    return {{{{QStringLiteral("text/plain"), text.toUtf8()}}}, {}};
}

} // namespace vz::test
