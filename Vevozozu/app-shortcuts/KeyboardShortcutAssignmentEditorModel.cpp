/*
 * Runs the recording, review and assignment of shortcuts for a list of actions. A key reaches
 * handleRecordedCandidate() in two ways: from the view through handleRecorderKey(), or from an
 * already registered hot key through the group's recording event. The review then rejects it,
 * holds it for confirmation or passes it to commitShortcut(), which applies it and sets the row's
 * note. m_recordingKind and the application's recording mode are separate states, and each path
 * that ends a recording has to end both. The views reread everything on changed().
 */
#include "Vevozozu/app-shortcuts/KeyboardShortcutAssignmentEditorModel.h"

#include "Vevozozu/app-shortcuts/DesktopShortcutCommands.h"
#include "Vevozozu/app-shortcuts/DesktopShortcutGuidance.h"

#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/app-shortcuts/ShortcutKeycaps.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "VevozozuShortcutSupport/KeyboardShortcutValidation.h"

#include <QVariantMap>

namespace vz {

namespace {

// recordingStatusLabel() compares a rejection with this whole text, so the wording must stay equal
// to the message that the review returns for a missing modifier.
const QString missingModifierMessage =
    QStringLiteral("Choose at least one Super, Alt, Control, or Shift modifier.");

} // namespace

// Made of the action and the shortcut's text only; two confirmations that differ just in their
// review share an id.
QString PendingShortcutConfirmation::id() const
{
    return AppShortcutKinds::rawValue(kind) + u'-' + candidate.displayText();
}

KeyboardShortcutAssignmentEditorModel::KeyboardShortcutAssignmentEditorModel(AppShortcuts& shortcuts,
                                                                             Shortcuts& shortcutGroup,
                                                                             QList<AppShortcutKind> kinds,
                                                                             bool showsRecordingInstructions,
                                                                             QObject* parent)
    : QObject(parent), m_shortcuts(shortcuts), m_shortcutGroup(shortcutGroup),
      m_shortcutGroupAlive(&shortcutGroup), m_kinds(std::move(kinds)),
      m_showsRecordingInstructions(showsRecordingInstructions)
{
    // The rows and desktop texts are read live from the group, so each of these changes has to be
    // passed on or the view would keep showing old values.
    connect(&shortcutGroup, &Shortcuts::keyboardShortcutConfigurationChanged, this,
            &KeyboardShortcutAssignmentEditorModel::changed);
    connect(&shortcutGroup, &Shortcuts::globalShortcutsAvailableChanged, this,
            &KeyboardShortcutAssignmentEditorModel::changed);
    connect(&shortcutGroup, &Shortcuts::currentDesktopChanged, this,
            &KeyboardShortcutAssignmentEditorModel::changed);
    // Carries presses of registered hot keys, which do not come through handleRecorderKey() as
    // ordinary keys do.
    connect(&shortcutGroup, &Shortcuts::shortcutRecordingEventChanged, this,
            [this] { handleRecordingEventChange(m_shortcutGroup.shortcutRecordingEvent()); });
}

QVariantList KeyboardShortcutAssignmentEditorModel::desktopCommands() const
{
    QVariantList commands;
    if (m_shortcutGroup.globalShortcutsAvailable())
        return commands;
    for (DesktopShortcutCommand command : desktopShortcutCommands::allCases)
        commands.append(
            QVariantMap{{QStringLiteral("title"), desktopShortcutCommands::title(command)},
                        {QStringLiteral("command"), desktopShortcutCommands::commandLine(command)}});
    return commands;
}

QString KeyboardShortcutAssignmentEditorModel::desktopInstruction() const
{
    const QString instruction = DesktopShortcutGuidance::of(m_shortcutGroup).instruction();
    // With the rows hidden there are no "shortcuts below" to speak of, so the instruction stands
    // alone.
    if (!showsShortcutRows())
        return instruction;
    return QStringLiteral("The shortcuts below are kept, but the desktop does not deliver them. ") +
           instruction;
}

void KeyboardShortcutAssignmentEditorModel::setHidesUndeliveredShortcuts(bool hides)
{
    if (hides == m_hidesUndeliveredShortcuts)
        return;
    m_hidesUndeliveredShortcuts = hides;
    emit changed();
}

bool KeyboardShortcutAssignmentEditorModel::showsShortcutRows() const
{
    return !m_hidesUndeliveredShortcuts || m_shortcutGroup.globalShortcutsAvailable();
}

KeyboardShortcutAssignmentEditorModel::~KeyboardShortcutAssignmentEditorModel()
{
    endApplicationRecordingMode();
}

KeyboardShortcut KeyboardShortcutAssignmentEditorModel::shortcutOf(AppShortcutKind kind) const
{
    return m_shortcutGroup.keyboardShortcutConfiguration().shortcut(kind);
}

// Row numbers come from the view. One that is negative or past the end gives no kind, and the row
// calls then do nothing.
std::optional<AppShortcutKind> KeyboardShortcutAssignmentEditorModel::kindOfRow(int row) const
{
    if (row < 0 || row >= m_kinds.size())
        return std::nullopt;
    return m_kinds[row];
}

QString KeyboardShortcutAssignmentEditorModel::pendingConfirmationMessage() const
{
    if (!m_pendingConfirmation)
        return {};
    const auto* conflict = m_pendingConfirmation->review.asConflict();
    return conflict ? conflict->message : QString();
}

// Ends only the application's side of a recording. m_recordingKind stays as it is and changed() is
// not emitted, so the callers see to both.
void KeyboardShortcutAssignmentEditorModel::clearApplicationRecordingMode()
{
    m_shortcuts.setIgnoringGlobalShortcutsForShortcutRecording(false);
    m_shortcutGroup.setShortcutRecordingEvent(std::nullopt);
}

void KeyboardShortcutAssignmentEditorModel::beginRecording(AppShortcutKind kind)
{
    m_messagesByKind.erase(kind);
    m_invalidRecordingMessage.reset();
    m_pendingConfirmation.reset();
    // An event left from an earlier recording is dropped before the new kind is set, so it cannot
    // be taken as this row's candidate.
    m_shortcutGroup.setShortcutRecordingEvent(std::nullopt);
    m_shortcuts.setIgnoringGlobalShortcutsForShortcutRecording(true);
    m_recordingKind = kind;
    emit changed();
}

void KeyboardShortcutAssignmentEditorModel::handleRecorderEvent(const KeyboardShortcutRecorderEvent& event)
{
    if (!m_recordingKind)
        return;
    // A copy, because the calls below reset m_recordingKind while the kind is still needed.
    const AppShortcutKind kind = *m_recordingKind;
    using Kind = KeyboardShortcutRecorderInterpreter::EventResult::Kind;
    const auto result = KeyboardShortcutRecorderInterpreter::interpret(event);
    switch (result.kind) {
    case Kind::candidate:
        handleRecordedCandidate(result.shortcut, kind);
        break;
    // Clearing leaves recording mode first, since commitShortcut() resets m_recordingKind but does
    // not touch the application's mode.
    case Kind::clear:
        clearApplicationRecordingMode();
        commitShortcut(KeyboardShortcut::unassigned, kind, true);
        break;
    // The stored shortcut is untouched. The row's earlier note does not return, as
    // beginRecording() has already erased it.
    case Kind::cancel:
        m_recordingKind.reset();
        m_invalidRecordingMessage.reset();
        m_pendingConfirmation.reset();
        clearApplicationRecordingMode();
        emit changed();
        break;
    // The row keeps recording and waits for the next key.
    case Kind::ignored:
        break;
    }
}

void KeyboardShortcutAssignmentEditorModel::handleRecordingEventChange(
    const std::optional<ShortcutRecordingEvent>& event)
{
    // Clearing the recording mode writes an empty event, which may lead back here. The test for an
    // event stops that from being handled as a candidate.
    if (event && m_recordingKind)
        handleRecordedCandidate(event->shortcut, *m_recordingKind);
}

void KeyboardShortcutAssignmentEditorModel::handleRecordedCandidate(KeyboardShortcut candidate,
                                                                    AppShortcutKind kind)
{
    const ShortcutAssignmentReview review = m_shortcuts.reviewShortcutAssignment(candidate, kind);
    // A conflict ends the recording without applying anything. Global shortcuts run their actions
    // again while the user decides, and the candidate waits in m_pendingConfirmation.
    if (review.asConflict()) {
        m_invalidRecordingMessage.reset();
        m_recordingKind.reset();
        clearApplicationRecordingMode();
        m_pendingConfirmation = PendingShortcutConfirmation{kind, candidate, review};
        emit changed();
    } else if (const auto* invalid = review.asInvalid()) {
        // The kind and the recording mode both stay set, so the user can press another shortcut at
        // once without starting again.
        m_invalidRecordingMessage = invalid->message;
        emit changed();
    } else {
        // The review found neither conflict nor error, so the candidate is applied with confirmed
        // set. The mode ends before that, as commitShortcut() leaves it alone.
        m_invalidRecordingMessage.reset();
        clearApplicationRecordingMode();
        commitShortcut(candidate, kind, true);
    }
}

// The one place that applies a shortcut; recording, clearing, resetting and confirming all end
// here. The caller must already have ended the application's recording mode. Except when a
// confirmation is needed, the row's note is replaced or erased, and the recording and any waiting
// confirmation are dropped.
void KeyboardShortcutAssignmentEditorModel::commitShortcut(const KeyboardShortcut& shortcut,
                                                           AppShortcutKind kind, bool confirmed)
{
    const ShortcutAssignmentOutcome outcome = m_shortcuts.applyShortcutAssignment(shortcut, kind, confirmed);
    using Outcome = ShortcutAssignmentOutcome;
    // The candidate is kept for confirmPendingMove(), which calls again with confirmed set. The
    // return keeps the resets at the end from discarding it, and the row's note stays as it was.
    if (const auto* needs = std::get_if<Outcome::NeedsConfirmation>(&outcome.value)) {
        m_recordingKind.reset();
        m_pendingConfirmation = PendingShortcutConfirmation{kind, shortcut, needs->review};
        emit changed();
        return;
    }
    // The last two branches take whatever outcome the first three do not name: a shortcut with a
    // primary key gets a note saying this same action already has it, and one without a key just
    // loses its note.
    if (const auto* invalid = std::get_if<Outcome::Invalid>(&outcome.value))
        m_messagesByKind[kind] = invalid->message;
    else if (const auto* refused = std::get_if<Outcome::RegistrationFailed>(&outcome.value))
        m_messagesByKind[kind] = refused->message;
    else if (std::holds_alternative<Outcome::Applied>(outcome.value))
        m_messagesByKind.erase(kind);
    else if (shortcut.hasPrimaryKey())
        m_messagesByKind[kind] = ShortcutKeycaps::compactLabel(shortcut) +
                                 QStringLiteral(" is already assigned to ") + AppShortcutKinds::title(kind) +
                                 u'.';
    else
        m_messagesByKind.erase(kind);
    // Reached after a refusal too: the recording is over, and the reason stays as a note under the
    // row.
    m_recordingKind.reset();
    m_pendingConfirmation.reset();
    emit changed();
}

void KeyboardShortcutAssignmentEditorModel::confirmPendingMove(const PendingShortcutConfirmation& pending)
{
    // Only the action and candidate are used; the stored review served the message shown to the
    // user.
    commitShortcut(pending.candidate, pending.kind, true);
}

void KeyboardShortcutAssignmentEditorModel::cancelPendingConfirmation()
{
    if (!m_pendingConfirmation)
        return;
    m_pendingConfirmation.reset();
    emit changed();
}

void KeyboardShortcutAssignmentEditorModel::resetToDefault(AppShortcutKind kind)
{
    // Both buttons end a recording in progress, so hot keys run their actions again at once.
    if (m_recordingKind)
        clearApplicationRecordingMode();
    // Not confirmed, unlike the other callers: when the default belongs to another action, the
    // outcome can ask for confirmation before the shortcut moves.
    commitShortcut(AppShortcutKinds::defaultShortcut(kind), kind, false);
}

void KeyboardShortcutAssignmentEditorModel::clearShortcut(AppShortcutKind kind)
{
    // Without this, commitShortcut() would forget the recording row while the application went on
    // ignoring global shortcuts.
    if (m_recordingKind)
        clearApplicationRecordingMode();
    commitShortcut(KeyboardShortcut::unassigned, kind, true);
}

void KeyboardShortcutAssignmentEditorModel::endApplicationRecordingMode()
{
    // m_shortcutGroup is a plain reference and cannot tell that its object is gone; the QPointer
    // beside it becomes null and guards its use here.
    if (m_shortcutGroupAlive)
        clearApplicationRecordingMode();
}

void KeyboardShortcutAssignmentEditorModel::viewDisappeared()
{
    // Nothing is reset or announced once the group is gone, because changed() would make the view
    // read rows() through the dead reference.
    if (!m_shortcutGroupAlive)
        return;
    m_recordingKind.reset();
    m_pendingConfirmation.reset();
    m_messagesByKind.clear();
    m_invalidRecordingMessage.reset();
    endApplicationRecordingMode();
    emit changed();
}

QString KeyboardShortcutAssignmentEditorModel::recordingStatusLabel(const QString& validationMessage)
{
    // Shortens a full message to fit the field. The missing modifier is matched by its whole text,
    // a reserved shortcut by the phrase "is reserved for", and the rest gets the general label. A
    // change of wording in those messages would move them to that label.
    if (validationMessage == missingModifierMessage)
        return QStringLiteral("Add a modifier");
    if (validationMessage.contains(u"is reserved for"))
        return QStringLiteral("Reserved shortcut");
    return QStringLiteral("Invalid shortcut");
}

// Builds one map per action, in the order of m_kinds, so a list index is the row number that the
// invokables expect. The keys are names that the view looks up.
QVariantList KeyboardShortcutAssignmentEditorModel::rows() const
{
    QVariantList list;
    for (AppShortcutKind kind : m_kinds) {
        const KeyboardShortcut shortcut = shortcutOf(kind);
        const KeyboardShortcut fallback = AppShortcutKinds::defaultShortcut(kind);
        const QString title = AppShortcutKinds::title(kind);
        // An empty optional equals no kind, so this is false for every row when nothing records.
        const bool recording = m_recordingKind == kind;
        // There is one rejection message for the whole editor, and it belongs to the row that is
        // recording.
        const bool rejected = recording && m_invalidRecordingMessage.has_value();
        const QVariantList caps = ShortcutKeycaps::viewEntries(shortcut);
        const auto note = m_messagesByKind.find(kind);
        QString accessibilityValue = ShortcutKeycaps::spokenLabel(shortcut);
        // During a recording the spoken value is the prompt or the rejection, in place of the
        // stored shortcut.
        if (recording)
            accessibilityValue = rejected ? *m_invalidRecordingMessage : QStringLiteral("Press shortcut…");
        list.append(QVariantMap{
            {QStringLiteral("kind"), AppShortcutKinds::rawValue(kind)},
            {QStringLiteral("title"), title},
            {QStringLiteral("helpText"), AppShortcutKinds::helpText(kind)},
            {QStringLiteral("recording"), recording},
            {QStringLiteral("rejected"), rejected},
            {QStringLiteral("statusLabel"),
             rejected ? recordingStatusLabel(*m_invalidRecordingMessage) : QString()},
            {QStringLiteral("invalidMessage"), rejected ? *m_invalidRecordingMessage : QString()},
            {QStringLiteral("keycaps"), caps},
            {QStringLiteral("compactLabel"), ShortcutKeycaps::compactLabel(shortcut)},
            {QStringLiteral("hasKey"), shortcut.hasPrimaryKey()},
            {QStringLiteral("note"), note == m_messagesByKind.end() ? QString() : note->second},
            {QStringLiteral("differsFromDefault"), shortcut != fallback},
            {QStringLiteral("defaultLine"),
             QStringLiteral("Default: ") + ShortcutKeycaps::writtenLabel(fallback)},
            {QStringLiteral("accessibilityName"), QStringLiteral("Shortcut for ") + title},
            {QStringLiteral("accessibilityValue"), accessibilityValue},
            {QStringLiteral("fieldTooltip"),
             recording ? QStringLiteral("Press a shortcut, Delete to clear, or Escape to cancel")
                       : QStringLiteral("Click to record a shortcut")},
            {QStringLiteral("resetTooltip"),
             QStringLiteral("Restore default ") + title + QStringLiteral(" shortcut")},
            {QStringLiteral("resetAccessibilityName"),
             QStringLiteral("Reset ") + title + QStringLiteral(" shortcut to default")},
            {QStringLiteral("clearName"), QStringLiteral("Clear ") + title + QStringLiteral(" shortcut")},
        });
    }
    return list;
}

int KeyboardShortcutAssignmentEditorModel::keycapRowForm(double offeredWidth, double fullWidth,
                                                         double symbolOnlyWidth,
                                                         bool allowsSymbolOnlyFallback,
                                                         bool hasCompactLabel) const
{
    // The form goes to the view as a plain number, so the order of the form's enumerators matters
    // to it.
    return int(ShortcutKeycaps::fittingForm(offeredWidth, fullWidth, symbolOnlyWidth,
                                            allowsSymbolOnlyFallback, hasCompactLabel));
}

void KeyboardShortcutAssignmentEditorModel::beginRecordingRow(int row)
{
    if (const auto kind = kindOfRow(row))
        beginRecording(*kind);
}

void KeyboardShortcutAssignmentEditorModel::handleRecorderKey(int key, int modifiers, quint32 nativeScanCode)
{
    KeyboardShortcutRecorderEvent event;
    event.type = KeyboardShortcutRecorderEvent::Type::keyDown;
    event.key = Qt::Key(key);
    event.modifiers = Qt::KeyboardModifiers::fromInt(modifiers);
    // Zero stands for no scan code, so the event's field is then left unset.
    if (nativeScanCode != 0)
        event.nativeScanCode = nativeScanCode;
    handleRecorderEvent(event);
}

void KeyboardShortcutAssignmentEditorModel::resetRowToDefault(int row)
{
    if (const auto kind = kindOfRow(row))
        resetToDefault(*kind);
}

void KeyboardShortcutAssignmentEditorModel::clearRow(int row)
{
    if (const auto kind = kindOfRow(row))
        clearShortcut(*kind);
}

void KeyboardShortcutAssignmentEditorModel::confirmPendingMove()
{
    if (m_pendingConfirmation) {
        // The copy is needed: commitShortcut() takes the candidate by reference and resets or
        // replaces m_pendingConfirmation while it works, which would otherwise destroy the
        // shortcut it is reading.
        const PendingShortcutConfirmation pending = *m_pendingConfirmation;
        confirmPendingMove(pending);
    }
}

} // namespace vz
