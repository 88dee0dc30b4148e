/*
 * Holds the fixed English texts, icon names and group membership of the settings sections in
 * switch statements and keeps no state. The two reverse lookups have no table of their own: they
 * walk allSettingsSections and compare against title() or caseName(), so a string is written once
 * and both directions agree. Membership works the same way, with sections() listing it and
 * sidebarGroup() deriving its answer from that list. A new section therefore needs a case in each
 * section switch, a place in one group's list and an entry in allSettingsSections, without which
 * the lookups cannot find it.
 */
#include "Vevozozu/settings/detail/SettingsSection.h"

#include "shared-identity/ProductIdentity.h"

namespace vz {

// Rewording a title also changes what settingsSectionFromRawValue() accepts, so a raw value kept
// from before the change no longer resolves.
QString title(SettingsSection section)
{
    using S = SettingsSection;
    // There is no default label, which lets a compiler that warns about unhandled enumerators
    // point at a forgotten section. The return after the switch gives a null string for a value
    // outside the cases.
    switch (section) {
    case S::theme:
        return QStringLiteral("Theme");
    case S::readNowBar:
        return QStringLiteral("Zero Zov Player");
    case S::menuBar:
        return QStringLiteral("Tray");
    case S::playbackAndStorage:
        return QStringLiteral("Playback & Storage");
    case S::shortcuts:
        return QStringLiteral("Shortcuts");
    case S::textProcessing:
        return QStringLiteral("Text Processing");
    case S::privacyAndPermissions:
        return QStringLiteral("Privacy & Permissions");
    case S::supportAndAdvanced:
        return QStringLiteral("Support & Advanced");
    case S::uninstall:
        return QStringLiteral("Uninstall");
    }
    return {};
}

// "Tray" gives menuBar, while "tray" and the case name "menuBar" give nothing. An empty string
// gives nothing too, since no section has an empty title.
std::optional<SettingsSection> settingsSectionFromRawValue(const QString& raw)
{
    // The first match wins, so titles have to stay distinct: of two sections sharing one, the
    // later could not be reached.
    for (SettingsSection section : allSettingsSections)
        if (title(section) == raw)
            return section;
    return std::nullopt;
}

QString summary(SettingsSection section)
{
    using S = SettingsSection;
    // Taken once ahead of the switch because the shortcuts, privacy and uninstall sentences all
    // build the product name in.
    const QString name(ProductIdentity::displayName);
    switch (section) {
    case S::theme:
        return QStringLiteral("Choose the appearance of the Zero Zov player and tray popover.");
    case S::readNowBar:
        return QStringLiteral(
            "Customize the Zero Zov player\u2019s presentation, appearance, and idle behavior.");
    case S::menuBar:
        return QStringLiteral("Choose the tray icon and its color.");
    case S::playbackAndStorage:
        return QStringLiteral("Control playback behavior, local replay audio, and runtime memory use.");
    case S::shortcuts:
        return QStringLiteral("Set the shortcuts that start ") + name + QStringLiteral(" reading actions.");
    case S::textProcessing:
        return QStringLiteral(
            "Prepare captured text with normalization, pronunciation overrides, and Discord "
            "and Vesktop Reader Helper settings.");
    case S::privacyAndPermissions:
        return QStringLiteral("Review the desktop permissions ") + name +
               QStringLiteral(" needs for capture features.");
    case S::supportAndAdvanced:
        return QStringLiteral("Revisit setup and manage local support captures.");
    case S::uninstall:
        return QStringLiteral("How to remove ") + name + QStringLiteral(" and its data from this computer.");
    }
    return {};
}

QString symbolName(SettingsSection section)
{
    using S = SettingsSection;
    switch (section) {
    case S::theme:
        return QStringLiteral("preferences-desktop-theme");
    case S::readNowBar:
        return QStringLiteral("multimedia-player");
    case S::menuBar:
        return QStringLiteral("preferences-desktop-panel");
    case S::playbackAndStorage:
        return QStringLiteral("media-playback-start");
    case S::shortcuts:
        return QStringLiteral("input-keyboard");
    case S::textProcessing:
        return QStringLiteral("edit-find-replace");
    case S::privacyAndPermissions:
        return QStringLiteral("preferences-system-privacy");
    case S::supportAndAdvanced:
        return QStringLiteral("help-browser");
    case S::uninstall:
        return QStringLiteral("user-trash");
    }
    return {};
}

// Not interchangeable with title(): menuBar is titled "Tray" and readNowBar "Zero Zov Player". A
// title can be reworded without touching these names.
QString caseName(SettingsSection section)
{
    using S = SettingsSection;
    switch (section) {
    case S::theme:
        return QStringLiteral("theme");
    case S::readNowBar:
        return QStringLiteral("readNowBar");
    case S::menuBar:
        return QStringLiteral("menuBar");
    case S::playbackAndStorage:
        return QStringLiteral("playbackAndStorage");
    case S::shortcuts:
        return QStringLiteral("shortcuts");
    case S::textProcessing:
        return QStringLiteral("textProcessing");
    case S::privacyAndPermissions:
        return QStringLiteral("privacyAndPermissions");
    case S::supportAndAdvanced:
        return QStringLiteral("supportAndAdvanced");
    case S::uninstall:
        return QStringLiteral("uninstall");
    }
    return {};
}

std::optional<SettingsSection> settingsSectionFromCaseName(const QString& name)
{
    // The same search as for raw values, but over case names: "menuBar" is found here and "Tray"
    // is not.
    for (SettingsSection section : allSettingsSections)
        if (caseName(section) == name)
            return section;
    return std::nullopt;
}

QString title(SettingsSidebarGroup group)
{
    using G = SettingsSidebarGroup;
    switch (group) {
    case G::appearance:
        return QStringLiteral("Appearance");
    case G::reading:
        return QStringLiteral("Reading");
    case G::textAndCapture:
        return QStringLiteral("Text & Capture");
    case G::system:
        return QStringLiteral("System");
    }
    return {};
}

// The lists partition the sections, 3 + 2 + 1 + 3 = 9, with none in two groups. Read group after
// group they give the same order as allSettingsSections, so a section that moves here should move
// there as well.
QList<SettingsSection> sections(SettingsSidebarGroup group)
{
    using G = SettingsSidebarGroup;
    using S = SettingsSection;
    switch (group) {
    case G::appearance:
        return {S::theme, S::readNowBar, S::menuBar};
    case G::reading:
        return {S::playbackAndStorage, S::shortcuts};
    case G::textAndCapture:
        return {S::textProcessing};
    case G::system:
        return {S::privacyAndPermissions, S::supportAndAdvanced, S::uninstall};
    }
    return {};
}

SettingsSidebarGroup sidebarGroup(SettingsSection section)
{
    // Shortcuts is missing from appearance and found in reading; uninstall is in none of the three
    // and falls through to system. Because system's own list is not consulted, a section left out
    // of every list would report system here although sections(system) does not contain it.
    for (SettingsSidebarGroup group : {SettingsSidebarGroup::appearance, SettingsSidebarGroup::reading,
                                       SettingsSidebarGroup::textAndCapture})
        if (sections(group).contains(section))
            return group;
    return SettingsSidebarGroup::system;
}

} // namespace vz
