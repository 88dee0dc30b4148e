#pragma once
// The nine sections of the settings window in their four sidebar groups: each section's title (also its
// raw value), sidebar icon, summary sentence and group. The section enumeration itself is the state's
// (AppState asks for a section through it); everything the window shows of a section is here.

#include "Vevozozu/app-state/records/SettingsRecords.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace vz {

inline constexpr std::array<SettingsSection, 9> allSettingsSections{SettingsSection::theme,
                                                                    SettingsSection::readNowBar,
                                                                    SettingsSection::menuBar,
                                                                    SettingsSection::playbackAndStorage,
                                                                    SettingsSection::shortcuts,
                                                                    SettingsSection::textProcessing,
                                                                    SettingsSection::privacyAndPermissions,
                                                                    SettingsSection::supportAndAdvanced,
                                                                    SettingsSection::uninstall};

// The title; it is also the raw value.
QString title(SettingsSection section);
// Exactly one of the nine titles, letter case included.
std::optional<SettingsSection> settingsSectionFromRawValue(const QString& raw);
QString summary(SettingsSection section);
// A freedesktop icon name; the window ships an SVG under each.
QString symbolName(SettingsSection section);
// The case name ("readNowBar"): how the views and their object names refer to a section.
QString caseName(SettingsSection section);
std::optional<SettingsSection> settingsSectionFromCaseName(const QString& name);

enum class SettingsSidebarGroup { appearance, reading, textAndCapture, system };
inline constexpr std::array<SettingsSidebarGroup, 4> allSettingsSidebarGroups{
    SettingsSidebarGroup::appearance, SettingsSidebarGroup::reading, SettingsSidebarGroup::textAndCapture,
    SettingsSidebarGroup::system};

// The group's title, which is its raw value ("Text & Capture"); drawn in upper case.
QString title(SettingsSidebarGroup group);
QList<SettingsSection> sections(SettingsSidebarGroup group);
// The first of appearance, reading and text & capture that lists the section; any other is system.
SettingsSidebarGroup sidebarGroup(SettingsSection section);

} // namespace vz
