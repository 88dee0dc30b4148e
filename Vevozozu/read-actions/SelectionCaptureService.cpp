/*
 * Gets the user's selected text by trying the least intrusive source first. A capture reads the
 * focused element through accessibility; if that yields no text, fallbackDecision judges from the
 * error, role and range whether text may still exist. If so, the primary selection is tried, and
 * last a copy keystroke, whose effect on the clipboard is undone by restoring a snapshot. Captured
 * text is returned trimmed, and one capture runs at a time, guarded by m_capturing.
 */
#include "Vevozozu/read-actions/SelectionCaptureService.h"

#include "Vevozozu/read-actions/detail/TextRepresentationDiagnostics.h"
#include "platform/log/Log.h"

#include <QScopeGuard>

namespace vz {

namespace {

using Kind = SelectionCaptureError::Kind;

const QLoggingCategory& log()
{
    return logCategory("selection-capture");
}

// A missing value and a blank one both become an empty string, so callers that must tell them
// apart also test the optional.
QString comparable(const std::optional<QString>& value)
{
    return value ? value->trimmed().toLower() : QString();
}

QString orUnknown(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("unknown");
}

QString modeName(bool menuBarAfterSourceRestore)
{
    return menuBarAfterSourceRestore ? QStringLiteral("menuBarAfterSourceRestore")
                                     : QStringLiteral("standard");
}

QString decisionName(SelectionCaptureClipboardFallbackDecision decision)
{
    return decision == SelectionCaptureClipboardFallbackDecision::attemptFallback
               ? QStringLiteral("attemptFallback")
               : QStringLiteral("skipFallback");
}

// The level is tested first so that the text is not analysed for a line that would be dropped.
void logRepresentation(const QString& route, const QString& text)
{
    if (!log().isInfoEnabled())
        return;
    logInfo(log(), QStringLiteral("capture representation route=") + route + u' ' +
                       TextRepresentationDiagnostics(text).logDescription());
}

// The phase and the extra fields are formatted separately and joined, which lets a caller give no
// fields at all.
void logPhase(const char* phase, std::initializer_list<LogField> fields = {})
{
    logInfo(log(), formatLogLine(u"capture", {{"phase", phase}}) + formatLogLine(QString(), fields));
}

QString windowClass(const std::optional<ActiveWindowFacts>& window)
{
    return window ? window->className.trimmed().toLower() : QString();
}

} // namespace

SelectionCaptureService::SelectionCaptureService(std::shared_ptr<FocusedSelectionReading> accessibility,
                                                 std::shared_ptr<ClipboardAccessing> clipboard,
                                                 std::shared_ptr<ActiveWindowReading> windows,
                                                 std::shared_ptr<CopyKeystrokePosting> keystrokes)
    : m_accessibility(std::move(accessibility)), m_clipboard(std::move(clipboard)),
      m_windows(std::move(windows)), m_keystrokes(std::move(keystrokes))
{
}

// The name is trimmed and lower-cased before the lookup, so entries in this set must be lower case
// to match. The match is on the whole name: "Konsole" is found, "konsole-beta" is not.
bool SelectionCaptureService::isTerminalWindowClass(const QString& windowClass)
{
    static const QSet<QString> terminals{
        QStringLiteral("gnome-terminal"),
        QStringLiteral("gnome-terminal-server"),
        QStringLiteral("org.gnome.terminal"),
        QStringLiteral("org.gnome.console"),
        QStringLiteral("kgx"),
        QStringLiteral("konsole"),
        QStringLiteral("org.kde.konsole"),
        QStringLiteral("xterm"),
        QStringLiteral("uxterm"),
        QStringLiteral("urxvt"),
        QStringLiteral("rxvt"),
        QStringLiteral("kitty"),
        QStringLiteral("alacritty"),
        QStringLiteral("terminator"),
        QStringLiteral("tilix"),
        QStringLiteral("com.gexperts.tilix"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("lxterminal"),
        QStringLiteral("qterminal"),
        QStringLiteral("terminology"),
        QStringLiteral("guake"),
        QStringLiteral("tilda"),
        QStringLiteral("yakuake"),
        QStringLiteral("foot"),
        QStringLiteral("wezterm"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("st"),
        QStringLiteral("st-256color"),
        QStringLiteral("ghostty"),
        QStringLiteral("com.mitchellh.ghostty"),
        QStringLiteral("cool-retro-term"),
        QStringLiteral("sakura"),
        QStringLiteral("deepin-terminal"),
        QStringLiteral("blackbox"),
        QStringLiteral("com.raggesilver.blackbox"),
    };
    return terminals.contains(windowClass.trimmed().toLower());
}

bool SelectionCaptureService::sharesOnlyPrimarySelection(const QString& windowClass)
{
    static const QSet<QString> terminals{QStringLiteral("xterm"),        QStringLiteral("uxterm"),
                                         QStringLiteral("urxvt"),        QStringLiteral("rxvt"),
                                         QStringLiteral("rxvt-unicode"), QStringLiteral("st"),
                                         QStringLiteral("st-256color")};
    return terminals.contains(windowClass.trimmed().toLower());
}

// Decides whether a failed accessibility read is worth a second attempt by other means. The checks
// run in order: the group exception first, then the error kind, then the selection range, and the
// role only for an empty range.
SelectionCaptureClipboardFallbackDecision
SelectionCaptureService::fallbackDecision(const SelectionCaptureFailureFacts& facts)
{
    using D = SelectionCaptureClipboardFallbackDecision;
    const QString role = comparable(facts.role);
    const QString description = comparable(facts.roleDescription);
    // This exception comes before the error checks, so it skips the fallback even for errors that
    // would otherwise allow it.
    if (facts.role && role == QLatin1String("axgroup") &&
        facts.frontmostIdentifier.trimmed().toLower() == QLatin1String("com.apple.finder"))
        return D::skipFallback;
    const Kind kind = facts.error.kind;
    // These errors say that accessibility could not answer, not that nothing is selected.
    if (kind == Kind::noFocusedElement || kind == Kind::unsupportedSelection || kind == Kind::messagingFailed)
        return D::attemptFallback;
    if (kind != Kind::emptySelection)
        return D::skipFallback;
    // The text came back empty, but a missing range proves nothing and a non-zero one contradicts
    // it: length 12 with empty text means a selection exists and is not exposed. Only a length of
    // exactly 0 goes on to the checks below.
    if (!facts.range || facts.range->length != 0)
        return D::attemptFallback;
    // In standard mode an empty range is believed. After a source restore from the menu bar it is
    // still doubted for web pages.
    if (!facts.menuBarAfterSourceRestore)
        return D::skipFallback;
    // A web page: AT-SPI's "document web", the desktop name of a web area, or a description that says so.
    const bool webArea =
        (facts.role && (role == QLatin1String("axwebarea") || role == QLatin1String("document web"))) ||
        (facts.roleDescription && description.contains(QLatin1String("web")));
    return webArea ? D::attemptFallback : D::skipFallback;
}

// Returns the trimmed selection or the reason there is none. With allowClipboardFallback false it
// stops after the accessibility read, leaving both the primary selection and the clipboard
// untouched.
Result<QString, SelectionCaptureError>
SelectionCaptureService::captureSelectedText(bool allowClipboardFallback, bool menuBarAfterSourceRestore)
{
    using Outcome = FocusedSelectionRead::Outcome;
    // This return comes before the scope guard exists, so a refused call cannot clear the flag of
    // the capture still running.
    if (m_capturing)
        return fail(SelectionCaptureError::unknown(captureInProgressMessage));
    m_capturing = true;
    // Clears the flag on each of the returns below, including the early ones.
    const auto done = qScopeGuard([this] { m_capturing = false; });
    // The window is read once, before anything else, and the same facts serve the accessibility
    // read, the fallback decision and the choice of copy key.
    const auto window = m_windows ? m_windows->activeWindow() : std::nullopt;
    // Without an accessibility reader the read counts as failed, which becomes messagingFailed
    // below and so can still lead to the fallback.
    const FocusedSelectionRead read =
        m_accessibility ? m_accessibility->readFocusedSelection(window ? window->processID : std::nullopt)
                        : FocusedSelectionRead{Outcome::failed};
    const QString mode = modeName(menuBarAfterSourceRestore);

    // The focus outcome is tested before the text outcome, as the text means nothing without a
    // focused element. Text of white space alone counts as an empty selection.
    SelectionCaptureError error;
    if (read.focus == Outcome::failed)
        error = SelectionCaptureError::of(Kind::messagingFailed);
    else if (read.focus == Outcome::absent)
        error = SelectionCaptureError::of(Kind::noFocusedElement);
    else if (read.selectedText == Outcome::failed)
        error = SelectionCaptureError::of(Kind::messagingFailed);
    else if (read.selectedText == Outcome::absent)
        error = SelectionCaptureError::of(Kind::unsupportedSelection);
    else if (const QString trimmed = read.text.trimmed(); trimmed.isEmpty())
        error = SelectionCaptureError::of(Kind::emptySelection);
    else {
        if (!allowClipboardFallback)
            logPhase("direct-accessibility-ready", {{"role", orUnknown(read.role)}});
        logInfo(log(), QStringLiteral("capture"),
                {{"result", "accessibility"}, {"mode", mode}, {"role", orUnknown(read.role)}});
        logRepresentation(QStringLiteral("accessibility"), trimmed);
        return trimmed;
    }

    // Role, description and range are used only when an element was really found, so the decision
    // does not rest on leftovers of a failed read.
    const bool hasElement = read.focus == Outcome::value;
    const std::optional<SelectedTextRange> range = hasElement ? read.range : std::nullopt;
    const std::optional<QString> role = hasElement ? read.role : std::nullopt;
    const std::optional<QString> description = hasElement ? read.roleDescription : std::nullopt;
    // For the log only: -1 marks an unknown range, apart from 0 for a known empty one.
    const qint64 rangeLength = range ? range->length : -1;
    if (!allowClipboardFallback) {
        logPhase("direct-accessibility-unavailable", {{"error", error.logName()},
                                                      {"role", orUnknown(role)},
                                                      {"roleDescription", orUnknown(description)},
                                                      {"rangeLength", rangeLength}});
        return fail(error);
    }
    // The fields are given by position and must keep the order of SelectionCaptureFailureFacts.
    const auto decision =
        fallbackDecision({error, role, description, range, menuBarAfterSourceRestore, windowClass(window)});
    logInfo(log(), QStringLiteral("capture"),
            {{"result", "accessibility-failed"},
             {"error", error.logName()},
             {"mode", mode},
             {"role", orUnknown(role)},
             {"roleDescription", orUnknown(description)},
             {"rangeLength", rangeLength},
             {"fallback", decisionName(decision)}});
    if (decision == SelectionCaptureClipboardFallbackDecision::skipFallback) {
        logPhase("clipboard-fallback-skipped",
                 {{"error", error.logName()}, {"mode", mode}, {"role", orUnknown(role)}});
        // The caller gets the accessibility error itself, as no other source was tried.
        return fail(error);
    }
    logPhase("clipboard-fallback-attempt", {{"mode", mode}, {"role", orUnknown(role)}});

    // The primary selection holds what was last selected, without touching the clipboard.
    if (const auto primary = m_clipboard->primarySelectionText()) {
        // A blank primary selection does not end the capture; it falls through to the copy
        // command.
        if (const QString trimmed = primary->trimmed(); !trimmed.isEmpty()) {
            logInfo(log(), QStringLiteral("capture"),
                    {{"result", "primary-selection"}, {"mode", mode}, {"role", orUnknown(role)}});
            logRepresentation(QStringLiteral("primary-selection"), trimmed);
            return trimmed;
        }
    }
    auto copied = captureByCopyCommand(window);
    if (!copied) {
        logError(log(), QStringLiteral("capture"),
                 {{"result", "clipboard-fallback-failed"},
                  {"error", copied.error().logName()},
                  {"mode", mode},
                  {"role", orUnknown(role)}});
        // From here the error is the copy command's, replacing the accessibility error, which has
        // been logged above.
        return copied;
    }
    logInfo(log(), QStringLiteral("capture"),
            {{"result", "clipboard-fallback"}, {"mode", mode}, {"role", orUnknown(role)}});
    logRepresentation(QStringLiteral("clipboard-fallback"), copied.value());
    return copied;
}

// Sends the copy keystroke and waits for the clipboard to change. Once the snapshot is taken, each
// way out restores it, so a new return added here must do the same.
Result<QString, SelectionCaptureError>
SelectionCaptureService::captureByCopyCommand(const std::optional<ActiveWindowFacts>& window)
{
    // These terminals put a selection in the primary selection only, which was empty: nothing is selected.
    // They have no copy key, and Ctrl+Shift+C would reach the shell as Ctrl+C, an interrupt.
    if (window && (sharesOnlyPrimarySelection(window->className) ||
                   sharesOnlyPrimarySelection(window->classInstance))) {
        logPhase("clipboard-copy-skipped", {{"reason", "primary-selection-terminal"}});
        return fail(SelectionCaptureError::of(Kind::emptySelection));
    }
    // The snapshot and the change count must both be taken before the keystroke. Taken later, the
    // snapshot could hold the copied text and the count could already include the change being
    // waited for.
    const PasteboardSnapshot saved = snapshotGeneralPasteboard();
    const qint64 changeCount = m_clipboard->changeCount();
    // Either name may identify a terminal, so a match on the class or the instance is enough.
    const bool terminal =
        window && (isTerminalWindowClass(window->className) || isTerminalWindowClass(window->classInstance));
    if (!m_keystrokes || !m_keystrokes->postCopyKeystroke(terminal)) {
        restoreGeneralPasteboard(saved);
        // Where no keystroke reaches the program, the text was out of reach whatever the user selected.
        if (m_keystrokes && !m_keystrokes->reachesEveryProgram())
            return fail(SelectionCaptureError::of(Kind::selectionNotShared));
        return fail(SelectionCaptureError::of(Kind::clipboardFallbackUnavailable));
    }
    logPhase("clipboard-copy-posted", {{"terminal", terminal}});
    // At most 30 polls of 50 ms, about 1.5 seconds in pauses. The pause comes first, giving the
    // program time to react before the first look.
    for (int poll = 1; poll <= pollCount; ++poll) {
        m_clipboard->pause(pollIntervalMilliseconds);
        // The count is compared with the one from before the keystroke, so after a first change
        // each later poll reads the clipboard again.
        if (m_clipboard->changeCount() == changeCount)
            continue;
        // A change without usable text does not end the wait, as the text may arrive in a later
        // poll.
        if (const auto text = m_clipboard->plainText()) {
            if (const QString trimmed = text->trimmed(); !trimmed.isEmpty()) {
                logPhase("clipboard-copy-available", {{"poll", poll}});
                // The text is already held in a local string, so restoring the clipboard does not
                // lose it.
                restoreGeneralPasteboard(saved);
                return trimmed;
            }
        }
        logPhase("clipboard-changed-without-text", {{"poll", poll}});
    }
    // Reached both when the clipboard never changed and when it changed without giving text; both
    // report the same error.
    logPhase("clipboard-copy-timeout");
    restoreGeneralPasteboard(saved);
    return fail(SelectionCaptureError::of(Kind::clipboardFallbackUnavailable));
}

// Formats left out of the snapshot are logged, since a later restore cannot bring them back.
PasteboardSnapshot SelectionCaptureService::snapshotGeneralPasteboard()
{
    PasteboardSnapshot snapshot = m_clipboard->snapshot();
    if (!snapshot.omittedFormats.isEmpty())
        logWarning(log(), QStringLiteral("clipboard snapshot"),
                   {{"omittedFormats", snapshot.omittedFormats.join(u',')},
                    {"reason", "above the size bound, not restored"}});
    return snapshot;
}

void SelectionCaptureService::restoreGeneralPasteboard(const PasteboardSnapshot& snapshot)
{
    m_clipboard->restore(snapshot);
}

// White space alone counts as no text, but other text is returned untrimmed, unlike a captured
// selection.
Result<QString, QString> SelectionCaptureService::readClipboardText()
{
    if (const auto text = m_clipboard->plainText(); text && !text->trimmed().isEmpty())
        return *text;
    return fail(QStringLiteral("Clipboard is empty or does not currently contain text."));
}

} // namespace vz
