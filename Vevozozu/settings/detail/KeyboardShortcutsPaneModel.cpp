/*
 * Derives what the Shortcuts section shows about the closed-app helper from the shortcuts group,
 * and passes the switch and the repair on to ClosedAppShortcutControl. The status getters keep no
 * copy: they read the group afresh whenever changed() makes the views ask again. They build on one
 * another, the approval help on the repair actions and those on the switch and the health, so a
 * new health state has to be considered in both the indicator and the repair test. Shortcut
 * assignments go through a separate editor object that the pane owns.
 */
#include "Vevozozu/settings/detail/KeyboardShortcutsPaneModel.h"

#include "Vevozozu/app-shortcuts/KeyboardShortcutAssignmentEditorModel.h"
#include "Vevozozu/app-shortcuts/ShortcutHelperLoginItemController.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"
#include "Vevozozu/onboarding/PermissionGuidance.h"
#include "VevozozuShortcutSupport/AppShortcutKind.h"
#include "platform/login-items/LoginItemService.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

using Plain = ShortcutHelperHealth::Plain;

// The health is a variant: some states are Plain values, the others have a type of their own.
// get_if gives null for those others, so they match no Plain value.
bool isPlain(const ShortcutHelperHealth& health, Plain plain)
{
    const auto* value = std::get_if<Plain>(&health.state);
    return value && *value == plain;
}

} // namespace

// The editor is offered all shortcut kinds in the order of allCases. The shortcuts group is the
// one object observed, as it holds the switch, the health and the recovery flag that the getters
// read.
KeyboardShortcutsPaneModel::KeyboardShortcutsPaneModel(AppShortcuts& shortcuts,
                                                       ClosedAppShortcutControl::Targets closedApp,
                                                       std::function<bool(const QUrl&)> openURL,
                                                       DesktopSessionType session,
                                                       ClosedAppShortcutControl::Helper helper,
                                                       QObject* parent)
    : SettingsPaneModel(parent), m_closedApp(closedApp), m_shortcutGroup(&closedApp.shortcuts),
      m_session(session), m_helper(std::move(helper)),
      m_editor(std::make_unique<KeyboardShortcutAssignmentEditorModel>(
          shortcuts, closedApp.shortcuts,
          QList<AppShortcutKind>(AppShortcutKinds::allCases.begin(), AppShortcutKinds::allCases.end()),
          true)),
      m_openURL(std::move(openURL))
{
    observe({&closedApp.shortcuts});
}

// Defaulted here and not in the header, which only forward-declares the editor's type: unique_ptr
// needs the complete type to delete it.
KeyboardShortcutsPaneModel::~KeyboardShortcutsPaneModel() = default;

QObject* KeyboardShortcutsPaneModel::editorObject() const
{
    return m_editor.get();
}

QString KeyboardShortcutsPaneModel::closedAppToggleTitle()
{
    return QStringLiteral("Enable shortcuts when ") + QString(ProductIdentity::displayName) +
           QStringLiteral(" is closed");
}

bool KeyboardShortcutsPaneModel::closedAppShortcutsEnabled() const
{
    return m_shortcutGroup->closedAppShortcutsEnabled();
}

QVariantMap KeyboardShortcutsPaneModel::healthIndicator() const
{
    const ShortcutHelperHealth& health = m_shortcutGroup->closedAppShortcutsHealth();
    // Warning is the starting value, so a Plain state not named below, such as requiresApproval,
    // keeps it.
    QString symbol = QStringLiteral("exclamationmark.triangle.fill");
    QString tone = QStringLiteral("warning");
    // A state that isn't Plain counts as a failure whatever it carries. Plain::healthy skips this
    // branch and the next two, and ends with the check mark and the success tone.
    if (!std::holds_alternative<Plain>(health.state)) {
        symbol = QStringLiteral("xmark.octagon.fill");
        tone = QStringLiteral("failure");
    } else if (isPlain(health, Plain::disabled)) {
        symbol = QStringLiteral("minus.circle");
        tone = QStringLiteral("neutral");
    } else if (isPlain(health, Plain::checking)) {
        symbol = QStringLiteral("arrow.triangle.2.circlepath");
        tone = QStringLiteral("neutral");
    } else if (isPlain(health, Plain::healthy)) {
        symbol = QStringLiteral("checkmark.circle.fill");
        tone = QStringLiteral("success");
    }
    // The progress flag comes from the recovery and not from the health, so a failure symbol can
    // show as progressing while a repair runs.
    return {{QStringLiteral("message"), ShortcutHelperHealthText::message(health)},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("progressing"), m_shortcutGroup->closedAppShortcutsRecoveryIsRunning()}};
}

// Decided by exclusion: with the switch on, a state other than disabled, checking or healthy gets
// the repair actions. A state added to the health is therefore repairable unless it is listed
// here.
bool KeyboardShortcutsPaneModel::showsRepairActions() const
{
    const ShortcutHelperHealth& health = m_shortcutGroup->closedAppShortcutsHealth();
    return closedAppShortcutsEnabled() && !isPlain(health, Plain::disabled) &&
           !isPlain(health, Plain::checking) && !isPlain(health, Plain::healthy);
}

bool KeyboardShortcutsPaneModel::showsApprovalHelp() const
{
    return showsRepairActions() &&
           isPlain(m_shortcutGroup->closedAppShortcutsHealth(), Plain::requiresApproval);
}

// The help texts depend on nothing but the session type given at construction, which is why their
// properties can be constant.
QString KeyboardShortcutsPaneModel::approvalHelpIntro() const
{
    return PermissionGuidance(m_session).purpose(PermissionGuidanceKind::closedAppShortcuts);
}

QStringList KeyboardShortcutsPaneModel::approvalSteps() const
{
    const QStringList steps = PermissionGuidance(m_session).steps(PermissionGuidanceKind::closedAppShortcuts);
    QStringList numbered;
    for (qsizetype i = 0; i < steps.size(); ++i)
        numbered << QString::number(i + 1) + QStringLiteral(". ") + steps[i];
    return numbered;
}

bool KeyboardShortcutsPaneModel::canRetryHelper() const
{
    return !m_shortcutGroup->closedAppShortcutsRecoveryIsRunning();
}

void KeyboardShortcutsPaneModel::setClosedAppShortcutsEnabled(bool enabled)
{
    ClosedAppShortcutControl::setClosedAppShortcutsEnabled(m_closedApp, m_helper, enabled);
}

void KeyboardShortcutsPaneModel::retryHelper()
{
    // The recovery is spawned as a task and not waited for here; the views follow it through the
    // group's recovery flag and health.
    m_closedApp.tasks.spawn(
        ClosedAppShortcutControl::recoverClosedAppShortcutHelper(m_closedApp.shortcuts, m_helper));
}

void KeyboardShortcutsPaneModel::openAutostartFolder()
{
    // Without a handler the request does nothing; calling an empty std::function would throw.
    if (m_openURL)
        m_openURL(QUrl::fromLocalFile(XdgAutostartEntry::defaultAutostartDirectory()));
}

} // namespace vz
