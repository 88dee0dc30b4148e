/*
 * Turns the shortcut configuration into the rows, labels and flags that the getting-started page
 * binds to. make() reduces the configuration to one row per shortcut kind, and rows() flattens
 * these into maps for QML. Nothing is cached: each read starts from the live state groups, and one
 * changed() signal tells the page to read everything again. The groups are held weakly, so once
 * they are destroyed the getters give empty values and the action does nothing.
 */
#include "Vevozozu/onboarding/views/HugeReadingGettingStartedModel.h"

#include "Vevozozu/app-shortcuts/ShortcutKeycaps.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "shared-identity/ProductIdentity.h"

#include <QStringList>

namespace vz {

using Row = HugeReadingGettingStartedContent::ShortcutRow;

// Tells only Read Selection apart, so any other kind gets the OCR Capture words. A new kind needs
// its own case here and in description().
QString Row::title() const
{
    return kind == AppShortcutKind::readSelection ? QStringLiteral("Read Selection")
                                                  : QStringLiteral("OCR Capture");
}

QString Row::description() const
{
    return kind == AppShortcutKind::readSelection
               ? QStringLiteral("Reads the text you have selected in any app.")
               : QStringLiteral("Drag over part of the screen to read the text in it.");
}

// The key names keep the order of the caps and are joined by spaces. get_if gives null for a row
// that is not set, which selects the shorter text.
QString Row::accessibilityLabel() const
{
    const auto* assigned = std::get_if<Assigned>(&status);
    if (!assigned)
        return title() + QStringLiteral(", not set");
    QStringList labels;
    for (const KeyboardShortcutKeycap& cap : assigned->keycaps)
        labels << cap.accessibilityLabel;
    return title() + QStringLiteral(", shortcut ") + labels.join(u' ');
}

HugeReadingGettingStartedContent
HugeReadingGettingStartedContent::make(const KeyboardShortcutConfiguration& configuration)
{
    HugeReadingGettingStartedContent content;
    for (AppShortcutKind kind : AppShortcutKinds::allCases) {
        const KeyboardShortcut shortcut = configuration.shortcut(kind);
        // The key code alone decides: a shortcut without one is not set, whatever else it holds.
        if (shortcut.keyCode)
            content.shortcutRows.append({kind, Row::Assigned{shortcut.keycaps()}});
        else
            content.shortcutRows.append({kind, Row::NotSet{}});
    }
    return content;
}

// The groups come as references but are kept as QPointers, which turn null when the objects are
// destroyed. The three sources feed the same changed(), so a new source of page data must be
// connected here too, or the page keeps showing old values.
HugeReadingGettingStartedModel::HugeReadingGettingStartedModel(
    Groups groups, std::function<void()> showReadNowBarSettingsWindow, QObject* parent)
    : QObject(parent), m_shortcuts(&groups.shortcuts), m_look(&groups.look), m_status(&groups.status),
      m_showReadNowBarSettingsWindow(std::move(showReadNowBarSettingsWindow)),
      m_shortcutGuidance(groups.shortcuts)
{
    connect(&m_shortcutGuidance, &DesktopShortcutGuidanceModel::changed, this,
            &HugeReadingGettingStartedModel::changed);
    connect(&groups.shortcuts, &Shortcuts::keyboardShortcutConfigurationChanged, this,
            &HugeReadingGettingStartedModel::changed);
    connect(&groups.look, &PlayerLook::menuBarStatusIconChanged, this,
            &HugeReadingGettingStartedModel::changed);
}

// Builds a new value on each call; without the shortcuts group it has no rows at all, not rows
// marked as not set.
HugeReadingGettingStartedContent HugeReadingGettingStartedModel::content() const
{
    return m_shortcuts ? HugeReadingGettingStartedContent::make(m_shortcuts->keyboardShortcutConfiguration())
                       : HugeReadingGettingStartedContent{};
}

QVariantList HugeReadingGettingStartedModel::rows() const
{
    QVariantList rows;
    if (!m_shortcuts)
        return rows;
    // Dereferences the group, which is why it is tested first. content() copes with a missing
    // group, but this line would not.
    const KeyboardShortcutConfiguration& configuration = m_shortcuts->keyboardShortcutConfiguration();
    // Naming the member directly on the returned content keeps that temporary alive for the whole
    // loop.
    for (const Row& row : content().shortcutRows)
        rows.append(QVariantMap{
            {QStringLiteral("kind"), row.id()},
            {QStringLiteral("title"), row.title()},
            {QStringLiteral("description"), row.description()},
            {QStringLiteral("assigned"), row.isAssigned()},
            {QStringLiteral("keycaps"), ShortcutKeycaps::viewEntries(configuration.shortcut(row.kind))},
            {QStringLiteral("accessibilityLabel"), row.accessibilityLabel()},
            {QStringLiteral("setShortcutLabel"),
             QStringLiteral("Set ") + row.title() + QStringLiteral(" shortcut")},
        });
    return rows;
}

// One assigned shortcut is enough. With none assigned, or once the group is gone and there are no
// rows, the result is false.
bool HugeReadingGettingStartedModel::showsChangeShortcuts() const
{
    // Shortcuts the desktop never delivers are not worth changing from here.
    if (m_shortcutGuidance.shown())
        return false;
    for (const Row& row : content().shortcutRows)
        if (row.isAssigned())
            return true;
    return false;
}

QString HugeReadingGettingStartedModel::statusIcon() const
{
    return m_look ? rawValue(m_look->menuBarStatusIcon()) : QString();
}

QString HugeReadingGettingStartedModel::trayText()
{
    return QString(ProductIdentity::displayName) +
           QStringLiteral(" lives in the tray. Click its icon anytime for Zero Zov Actions, like reading the "
                          "clipboard, a URL, or a document.");
}

// Needs both the status group and the callback. With either missing nothing is requested, so no
// section stays pending for a window that never opened.
void HugeReadingGettingStartedModel::openShortcutSettings()
{
    if (!m_status || !m_showReadNowBarSettingsWindow)
        return;
    // The section is requested before the window is shown, so the window can find it when it
    // opens.
    m_status->setRequestedSettingsSection(SettingsSection::shortcuts);
    m_showReadNowBarSettingsWindow();
}

// Gives the enum as an int for QML, so the view's numbers must agree with the values of that enum.
int HugeReadingGettingStartedModel::keycapRowForm(double offeredWidth, double fullWidth,
                                                  double symbolOnlyWidth, bool allowsSymbolOnlyFallback,
                                                  bool hasCompactLabel) const
{
    return int(ShortcutKeycaps::fittingForm(offeredWidth, fullWidth, symbolOnlyWidth,
                                            allowsSymbolOnlyFallback, hasCompactLabel));
}

} // namespace vz
