// Showing a folder: the file manager on the session bus gets it when one runs there, the default handler
// otherwise, and a path that is no folder goes to neither.

#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/workspace/DesktopFileManager.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vz {
namespace {

class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    void ShowFolders(const QStringList& uris, const QString&) { shown += uris; }
};

struct ShowFolderTest : ::testing::Test {
    void SetUp() override
    {
        testing::ensureCoreApplication();
        if (!bus.isRunning())
            GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
    }
    DesktopFileManager manager()
    {
        return DesktopFileManager([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    testing::PrivateSessionBus bus;
    QTemporaryDir folder;
    QList<QUrl> opened;
};

TEST_F(ShowFolderTest, TheFileManagerOnTheBusShowsTheFolder)
{
    QDBusConnection service = bus.connect(QStringLiteral("file-manager"));
    FakeFileManager fake;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.interface()->registerService(DesktopFileManager::serviceName).isValid());

    // A path with a space and "..": the file manager is given the folder's own encoded URL.
    QDir(folder.path()).mkdir(QStringLiteral("My drafts"));
    const QUrl asked = QUrl::fromLocalFile(folder.path() + QStringLiteral("/My drafts/../My drafts"));
    EXPECT_TRUE(manager().showFolder(asked));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.shown.isEmpty(); }, 5000));
    EXPECT_EQ(
        fake.shown,
        QStringList{
            QUrl::fromLocalFile(folder.path() + QStringLiteral("/My drafts")).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ShowFolderTest, WithoutAFileManagerTheDefaultHandlerOpensItAndNonFoldersAreRefused)
{
    EXPECT_TRUE(manager().showFolder(QUrl::fromLocalFile(folder.path())));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});

    opened.clear();
    for (const QUrl& url : {QUrl::fromLocalFile(folder.path() + QStringLiteral("/missing")),
                            QUrl(QStringLiteral("https://example.com/")), QUrl()})
        EXPECT_FALSE(manager().showFolder(url)) << url.toString().toStdString();
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
} // namespace vz

#include "DesktopFileManagerTests.moc"
