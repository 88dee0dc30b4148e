// Display names from desktop entries: by StartupWMClass first, then by file name, letter case aside.

#include "platform/desktop-selection/DesktopEntryNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;

namespace {

// Creates the parent folders first, so a nested path such as kde/konsole.desktop can be written. A
// failed ASSERT_TRUE returns from this helper only; the calling test carries on. The QFile closes
// on return, so the text is on disk before a lookup.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(DesktopEntryNamesTest, ClassFileNameAndMisses)
{
    QTemporaryDir dir;
    const QString apps = dir.filePath(QStringLiteral("applications"));
    // Only Name=Discord may answer: Name[de] is a translation, and Name=New belongs to a later
    // group.
    write(apps + "/com.discordapp.Discord.desktop",
          "[Desktop Entry]\nName=Discord\nName[de]=Diskord\nStartupWMClass=discord\n[Desktop Action "
          "New]\nName=New\n");
    write(apps + "/org.gnome.gedit.desktop", "[Desktop Entry]\nName=Text Editor\n");
    write(apps + "/kde/konsole.desktop", "[Desktop Entry]\nName=Konsole\n");
    // The Name line stands under no group header, so it must not count.
    write(apps + "/broken.desktop", "no groups here\nName=Wrong\n");

    DesktopEntryNames names({apps});
    EXPECT_EQ(names.displayName(QStringLiteral("Discord")), QStringLiteral("Discord"));
    // The last part of org.gnome.gedit is enough to match.
    EXPECT_EQ(names.displayName(QStringLiteral("gedit")), QStringLiteral("Text Editor"));
    EXPECT_EQ(names.displayName(QStringLiteral("konsole")), QStringLiteral("Konsole"));
    EXPECT_FALSE(names.displayName(QStringLiteral("broken")));
    EXPECT_FALSE(names.displayName(QStringLiteral("firefox")));
    EXPECT_FALSE(names.displayName(QStringLiteral("  ")));

    // Looked up once: a later entry for a class already asked about is not seen.
    write(apps + "/firefox.desktop", "[Desktop Entry]\nName=Firefox\n");
    EXPECT_FALSE(names.displayName(QStringLiteral("firefox")));
    // A fresh object has no remembered miss, so it finds the new file, here with a capital F.
    EXPECT_EQ(DesktopEntryNames({apps}).displayName(QStringLiteral("Firefox")), QStringLiteral("Firefox"));
}

} // namespace
