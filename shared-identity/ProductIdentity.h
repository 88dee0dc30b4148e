#pragma once
// The one table of names by which the deliverables identify themselves and each other. Every
// value is a compile-time constant; code everywhere takes identifiers from here instead of
// writing them out.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

namespace vz::ProductIdentity {

using Text = QLatin1StringView;

// Roots
inline constexpr Text identifierToken{"vevozozu"};
inline constexpr Text sourceName{"Vevozozu"};
inline constexpr Text mainAppName{"Vevozozu"};
inline constexpr Text environmentVariablePrefix{"VEVOZOZU"};
inline constexpr Text bundleIdentifierRoot{"com.vevozozu"};
// The one folder name of the program in each base folder (config, data, state, cache).
inline constexpr Text storageFolderName{"vevozozu"};
// The level an earlier layout put below <base>/<main bundle identifier>; read only to move from it.
inline constexpr Text storageProfileName{"production"};

inline constexpr Text displayName{"Vevozozu"};
inline constexpr Text shortcutHelperAppGroupIdentifier{"group.com.vevozozu.app.shortcuts"};
inline constexpr Text mainExecutableName{"Vevozozu"};
inline constexpr Text devAppName{"Vevozozu Dev"};
inline constexpr Text mainBundleIdentifier{"com.vevozozu.app"};
inline constexpr Text voiceDeveloperBundleIdentifier{"com.vevozozu.app.public-dev.VoiceDeveloper"};
inline constexpr Text voiceDeveloperAppName{"Vevozozu Voice Developer"};
inline constexpr Text voiceDeveloperExecutableName{"VevozozuVoiceDeveloper"};
inline constexpr Text helperExecutableName{"VevozozuShortcutHelper"};
inline constexpr Text helperAppName{"Vevozozu Shortcut Helper"};
inline constexpr Text helperBundleIdentifier{"com.vevozozu.app.ShortcutHelper"};
inline constexpr Text helperLaunchAgentLabel{"com.vevozozu.app.ShortcutHelperLauncher"};
inline constexpr Text xpcBundleIdentifier{"com.vevozozu.app.Kestrine"};
inline constexpr Text readerBridgeHostName{"com.vevozozu.readerbridge"};
inline constexpr Text readerBridgeExecutableName{"VevozozuReaderBridge"};
inline constexpr Text readerBridgeAppBundleManifestKey{"vevozozu_app_bundle"};
inline constexpr Text browserExtensionID{"reader@vevozozu.com"};
inline constexpr Text sharedReaderFirefoxExtensionID{"shared-reader@readerbridge.org"};
inline constexpr Text sharedReaderChromeExtensionID{"hegkjdnfbhaoklmpcicalodkdnmnobgp"};
inline constexpr Text safariExtensionBundleIdentifier{"com.vevozozu.app.SafariWebReader"};
inline constexpr Text safariBrowserArticleAppGroupIdentifier{"group.com.vevozozu.app.browser-articles"};
inline constexpr Text browserArticleNotificationName{"com.vevozozu.browserArticleInboxDidChange"};
inline constexpr Text shortcutsChangedNotificationName{"com.vevozozu.shortcutsChanged"};
inline constexpr Text helperSettingsChangedNotificationName{"com.vevozozu.shortcutHelperSettingsChanged"};
inline constexpr Text historyLibraryDirectoryName{"vevozozu-history-library"};
inline constexpr Text loggerSubsystem{"com.vevozozu.app"};
inline constexpr Text defaultsDomain{"com.vevozozu.app"};
inline constexpr Text projectRootInfoPlistKey{"VevozozuProjectRoot"};
inline constexpr Text signingIdentityInfoPlistKey{"VevozozuSigningIdentity"};
inline constexpr Text mainAppBundlePathInfoPlistKey{"VevozozuMainAppBundlePath"};
inline constexpr std::optional<Text> projectDataProfileDirectoryName{};

// "VEVOZOZU_" + name, unchanged.
QString environmentVariable(QStringView name);
// "Vevozozu." + area suffix, the domain of an area's platform errors.
QString errorDomain(QStringView suffix);
// The URL with "." and ".." resolved; nothing is appended while projectDataProfileDirectoryName is absent.
QUrl projectDataRootURL(const QUrl& projectRootURL);

// A file URL in standardized form: "." and ".." resolved, no doubled or trailing slashes.
QUrl standardizedFileURL(const QUrl& url);

} // namespace vz::ProductIdentity
