/*
 * Builds a warning that the main application could not be opened and shows it on top of other
 * windows until the user answers. Building is separate from showing, so the alert can be examined
 * without blocking.
 */
#include "VevozozuShortcutHelper/detail/ShortcutHelperEmergencyAlertPresenter.h"

#include "shared-identity/ProductIdentity.h"

#include <QMessageBox>

namespace vz {

std::unique_ptr<QMessageBox> ShortcutHelperEmergencyAlertPresenter::makeAlert()
{
    const QString name = ProductIdentity::displayName;
    auto alert = std::make_unique<QMessageBox>();
    alert->setObjectName(QStringLiteral("vevozozu.shortcutHelper.handoffFailureAlert"));
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(QString(ProductIdentity::helperAppName));
    alert->setText(name + QStringLiteral(" Couldn\u2019t Be Opened"));
    alert->setInformativeText(
        name + QStringLiteral(" couldn\u2019t be opened or didn\u2019t respond. Try opening ") + name +
        QStringLiteral(" manually, then try the shortcut again."));
    alert->setStandardButtons(QMessageBox::Ok);
    // The helper has no window of its own: the alert must come up over whatever is in front.
    alert->setWindowFlag(Qt::WindowStaysOnTopHint);
    return alert;
}

void ShortcutHelperEmergencyAlertPresenter::presentHandoffFailure()
{
    auto alert = makeAlert();
    alert->show();
    alert->raise();
    alert->activateWindow();
    // Blocks in a nested event loop until the alert is closed; the local pointer keeps it alive
    // until then and deletes it on return.
    alert->exec();
}

} // namespace vz
