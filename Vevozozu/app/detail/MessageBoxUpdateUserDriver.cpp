#include "Vevozozu/app/detail/MessageBoxUpdateUserDriver.h"

#include "shared-identity/ProductIdentity.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace vz {

void MessageBoxUpdateUserDriver::showUpdateFound(const UpdateRelease& release, const QString& currentVersion)
{
    QMessageBox box(QMessageBox::Information, QString(ProductIdentity::displayName),
                    QStringLiteral("%1 %2 is available; you have %3.")
                        .arg(QString(ProductIdentity::displayName), release.version, currentVersion));
    QPushButton* open = box.addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == static_cast<QAbstractButton*>(open))
        QDesktopServices::openUrl(release.downloadURL);
}

void MessageBoxUpdateUserDriver::showUpToDate(const QString& currentVersion)
{
    QMessageBox::information(nullptr, QString(ProductIdentity::displayName),
                             QStringLiteral("%1 %2 is the newest version.")
                                 .arg(QString(ProductIdentity::displayName), currentVersion));
}

void MessageBoxUpdateUserDriver::showUpdateError(const QString& message)
{
    QMessageBox::warning(nullptr, QString(ProductIdentity::displayName), message);
}

} // namespace vz
