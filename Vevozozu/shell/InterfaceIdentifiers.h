#pragma once
// The Accessibility permission that Read Selection needs, with the sentence that explains it; the fixed
// identifiers that the application gives its status-item button, player and reader windows and Playlist
// controls (used as objectName, so the shell and UI automation find them); and the identity of the
// running program.

#include "Vevozozu/app-state/records/CaptureRecords.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace vz {

// AccessibilityPermissionState is the application state's own (granted, notGranted); here are its raw
// values and the sentence that explains it.
QString rawValue(AccessibilityPermissionState state);
std::optional<AccessibilityPermissionState> accessibilityPermissionStateFromRawValue(const QString& raw);
QString accessibilityPermissionExplanation(AccessibilityPermissionState state);

namespace InterfaceIdentifiers {
const QString& menuBarStatusButton();
const QString& readNowPlayerWindow();
const QString& hugeReaderWindow();
const QString& hugeReaderPanelsButton();
const QString& playlistList();
const QString& playlistSearchField();
// The item's UUID in lower-case hyphenated form follows the prefix.
QString playlistRowIdentifier(const QUuid& itemID);
QString playlistPlayButtonIdentifier(const QUuid& itemID);
} // namespace InterfaceIdentifiers

// The running program: its identifier and where it is installed.
struct AppIdentityDiagnostics {
    QString bundleIdentifier;
    // The program file, and the installation it belongs to (the folder above "bin", else the program's
    // own folder): what the About window shows as "Installed to".
    QString executablePath;
    QString installedPath;

    static AppIdentityDiagnostics forExecutable(const QString& executablePath);
    static AppIdentityDiagnostics current();
    bool operator==(const AppIdentityDiagnostics&) const = default;
};

} // namespace vz
