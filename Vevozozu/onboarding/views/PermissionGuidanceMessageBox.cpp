#include "Vevozozu/onboarding/views/PermissionGuidanceMessageBox.h"

#include "shared-identity/ProductIdentity.h"

#include <QMessageBox>
#include <QPushButton>

namespace vz {

std::optional<int> runPermissionGuidanceMessageBox(const PermissionGuidanceAlert& alert)
{
    QMessageBox box;
    box.setObjectName(QStringLiteral("permissionGuidanceAlert"));
    box.setWindowTitle(QString(ProductIdentity::displayName));
    box.setIcon(QMessageBox::Information);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        QPushButton* button =
            box.addButton(alert.buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        button->setObjectName(QStringLiteral("permissionGuidanceButton.%1").arg(i));
        buttons << button;
    }
    if (!buttons.isEmpty()) {
        box.setDefaultButton(buttons.first());
        if (buttons.size() > 1)
            box.setEscapeButton(buttons.last());
    }
    box.exec();
    const qsizetype chosen = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    // Escape "clicks" the last button, which is a refusal either way.
    return chosen < 0 ? std::nullopt : std::optional<int>(int(chosen));
}

} // namespace vz
