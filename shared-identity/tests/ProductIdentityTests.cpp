/*
 * Guards the table of names and the functions that build on it. The table writes each identifier
 * out in full, so the compiler does not notice when a rename reaches mainBundleIdentifier but not
 * the identifiers that extend it. The tests therefore rebuild those names from a few roots and
 * compare the texts. The rest covers the form of the extension identifiers and the cleaning of
 * project folder URLs.
 */
#include "shared-identity/ProductIdentity.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vz;
namespace PI = vz::ProductIdentity;

namespace {
// Turns a Latin-1 view into a QString, which the tests need for joining, upper-casing and
// matching.
QString s(PI::Text text)
{
    return QString(text);
}
} // namespace

TEST(ProductIdentity, FormedNames)
{
    EXPECT_EQ(PI::environmentVariable(QStringLiteral("NATIVE_ASSET_TEST_RESOURCE_ROOT")),
              QStringLiteral("VEVOZOZU_NATIVE_ASSET_TEST_RESOURCE_ROOT"));
    // An empty name still gets its separator, and the lines around this one show that letter case
    // and dots in the argument are left as they are.
    EXPECT_EQ(PI::environmentVariable(QStringLiteral("")), QStringLiteral("VEVOZOZU_"));
    EXPECT_EQ(PI::environmentVariable(QStringLiteral("lower")), QStringLiteral("VEVOZOZU_lower"));
    EXPECT_EQ(PI::errorDomain(QStringLiteral("TTSService")), QStringLiteral("Vevozozu.TTSService"));
    EXPECT_EQ(PI::errorDomain(QStringLiteral("")), QStringLiteral("Vevozozu."));
    EXPECT_EQ(PI::errorDomain(QStringLiteral("a.b")), QStringLiteral("Vevozozu.a.b"));
}

TEST(ProductIdentity, MembersKeepTheirPatterns)
{
    // These pairs are separate constants that must hold the same text; changing one of them alone
    // fails here.
    EXPECT_EQ(PI::displayName, PI::mainAppName);
    EXPECT_EQ(PI::mainExecutableName, PI::sourceName);
    EXPECT_EQ(PI::defaultsDomain, PI::mainBundleIdentifier);
    EXPECT_EQ(PI::loggerSubsystem, PI::mainBundleIdentifier);
    EXPECT_EQ(s(PI::environmentVariablePrefix), s(PI::identifierToken).toUpper());
    EXPECT_EQ(s(PI::bundleIdentifierRoot), QStringLiteral("com.") + s(PI::identifierToken));

    const QString main = s(PI::mainBundleIdentifier);
    const QString root = s(PI::bundleIdentifierRoot);
    // The rows below use app for names shown with spaces and source for names written as one word.
    // Both are "Vevozozu" at present, so a row built from the wrong one would differ only once the
    // two part ways.
    const QString app = s(PI::mainAppName);
    const QString source = s(PI::sourceName);
    const QString token = s(PI::identifierToken);
    // Each row pairs a constant with the same name put together from its roots. For the shortcuts
    // group that is "group." + "com.vevozozu.app" + ".shortcuts". A new constant derived from a
    // root needs a row here to be covered.
    const std::pair<PI::Text, QString> patterns[] = {
        {PI::mainBundleIdentifier, root + QStringLiteral(".app")},
        {PI::shortcutHelperAppGroupIdentifier,
         QStringLiteral("group.") + main + QStringLiteral(".shortcuts")},
        {PI::safariBrowserArticleAppGroupIdentifier,
         QStringLiteral("group.") + main + QStringLiteral(".browser-articles")},
        {PI::devAppName, app + QStringLiteral(" Dev")},
        {PI::voiceDeveloperBundleIdentifier, main + QStringLiteral(".public-dev.VoiceDeveloper")},
        {PI::voiceDeveloperAppName, app + QStringLiteral(" Voice Developer")},
        {PI::voiceDeveloperExecutableName, source + QStringLiteral("VoiceDeveloper")},
        {PI::helperExecutableName, source + QStringLiteral("ShortcutHelper")},
        {PI::helperAppName, app + QStringLiteral(" Shortcut Helper")},
        {PI::helperBundleIdentifier, main + QStringLiteral(".ShortcutHelper")},
        {PI::helperLaunchAgentLabel, main + QStringLiteral(".ShortcutHelperLauncher")},
        {PI::xpcBundleIdentifier, main + QStringLiteral(".Kestrine")},
        {PI::readerBridgeHostName, root + QStringLiteral(".readerbridge")},
        {PI::readerBridgeExecutableName, source + QStringLiteral("ReaderBridge")},
        {PI::readerBridgeAppBundleManifestKey, token + QStringLiteral("_app_bundle")},
        {PI::safariExtensionBundleIdentifier, main + QStringLiteral(".SafariWebReader")},
        {PI::browserArticleNotificationName, root + QStringLiteral(".browserArticleInboxDidChange")},
        {PI::shortcutsChangedNotificationName, root + QStringLiteral(".shortcutsChanged")},
        {PI::helperSettingsChangedNotificationName, root + QStringLiteral(".shortcutHelperSettingsChanged")},
        {PI::historyLibraryDirectoryName, token + QStringLiteral("-history-library")},
        {PI::projectRootInfoPlistKey, source + QStringLiteral("ProjectRoot")},
        {PI::signingIdentityInfoPlistKey, source + QStringLiteral("SigningIdentity")},
        {PI::mainAppBundlePathInfoPlistKey, source + QStringLiteral("MainAppBundlePath")},
    };
    for (const auto& [value, pattern] : patterns)
        EXPECT_EQ(s(value), pattern);
    // Notifications hang off the root, not off the main bundle identifier.
    EXPECT_FALSE(s(PI::shortcutsChangedNotificationName).startsWith(main));

    // Firefox accepts extension identifiers shaped like an e-mail address: one "@", no white
    // space, and here an ending of lower-case letters after the last dot.
    const QRegularExpression mail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[a-z]+$"));
    EXPECT_TRUE(mail.match(s(PI::browserExtensionID)).hasMatch());
    EXPECT_TRUE(mail.match(s(PI::sharedReaderFirefoxExtensionID)).hasMatch());
    // Chrome extension identifiers are 32 letters from a to p, one for each hexadecimal digit.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-p]{32}$"))
                    .match(s(PI::sharedReaderChromeExtensionID))
                    .hasMatch());
    // The next test relies on this: with a profile directory set, projectDataRootURL would append
    // its name and the expected URLs would no longer match.
    EXPECT_FALSE(PI::projectDataProfileDirectoryName.has_value());
}

TEST(ProductIdentity, ProjectDataRootIsStandardized)
{
    // "sub/.." cancels out and leaves no trailing slash; the folders need not exist.
    EXPECT_EQ(PI::projectDataRootURL(QUrl::fromLocalFile(QStringLiteral("/work/project/sub/.."))),
              QUrl::fromLocalFile(QStringLiteral("/work/project")));
    EXPECT_EQ(PI::projectDataRootURL(QUrl::fromLocalFile(QStringLiteral("/work/./project"))),
              QUrl::fromLocalFile(QStringLiteral("/work/project")));
}
