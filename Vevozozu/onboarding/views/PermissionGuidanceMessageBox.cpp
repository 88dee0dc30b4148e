/*
 * Builds the alert as a dialog on the stack, runs it modally and returns the index of the clicked
 * button. The widgets belong to the dialog through Qt's parent links and go with it at the end.
 * The caller is held in a nested event loop until the box closes. The size is set last, once the
 * layout holds all its parts, because the height of wrapped text depends on the width.
 */
#include "Vevozozu/onboarding/views/PermissionGuidanceMessageBox.h"

#include "shared-identity/ProductIdentity.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace vz {

namespace {

// Plain text keeps a character such as "<" from being read as markup. The parent owns the label.
QLabel* wrappedLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

std::optional<int> runPermissionGuidanceMessageBox(const PermissionGuidanceAlert& alert)
{
    QDialog box;
    box.setObjectName(QStringLiteral("permissionGuidanceAlert"));
    box.setWindowTitle(QString(ProductIdentity::displayName));
    box.setAccessibleName(alert.messageText);

    auto* icon = new QLabel(&box);
    const int iconSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(
        box.style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &box).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);

    QLabel* heading = wrappedLabel(alert.messageText, QStringLiteral("permissionGuidanceHeading"), &box);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    // A 10 point font gives a 12 point heading. The spacings below are measured from this font, so
    // it has to be set before them.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    heading->setFont(headingFont);
    heading->setAccessibleName(alert.messageText);
    QLabel* body = wrappedLabel(alert.informativeText, QStringLiteral("permissionGuidanceText"), &box);
    body->setAccessibleName(alert.informativeText);

    auto* buttonBox = new QDialogButtonBox(&box);
    // The button box may arrange buttons by role in the platform's own order, so the answer is
    // looked up in this list, which keeps the alert's order.
    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        QPushButton* button = buttonBox->addButton(alert.buttons[i], i == 0 ? QDialogButtonBox::AcceptRole
                                                                            : QDialogButtonBox::RejectRole);
        button->setObjectName(QStringLiteral("permissionGuidanceButton.%1").arg(i));
        buttons << button;
    }
    if (!buttons.isEmpty())
        buttons.first()->setDefault(true);
    // Only the click handler writes this, so -1 still stands after a dismissal.
    int chosen = -1;
    QObject::connect(buttonBox, &QDialogButtonBox::clicked, &box, [&](QAbstractButton* clicked) {
        chosen = int(buttons.indexOf(qobject_cast<QPushButton*>(clicked)));
        // Ends exec. The dialog's own result is not read; the answer travels in chosen.
        box.done(chosen == 0 ? QDialog::Accepted : QDialog::Rejected);
    });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(heading->fontMetrics().height() / 2);
    texts->addWidget(heading);
    texts->addWidget(body);
    auto* row = new QHBoxLayout;
    row->setSpacing(iconSize / 2);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addSpacing(heading->fontMetrics().height() / 2);
    layout->addWidget(buttonBox);

    // Wrapped text needs its height for the width it gets: a box sized by hints alone cuts lines off.
    // About 60 characters a line, never narrower than the buttons.
    const int textWidth = body->fontMetrics().averageCharWidth() * 60;
    // With characters 8 pixels wide, an icon of 48, a spacing of 24 and margins of 9 a side, the
    // text side needs 480 + 48 + 24 + 18 = 570. Buttons 600 wide need 618 and win.
    const int width = std::max(textWidth + iconSize + row->spacing() + layout->contentsMargins().left() +
                                   layout->contentsMargins().right(),
                               buttonBox->sizeHint().width() + layout->contentsMargins().left() +
                                   layout->contentsMargins().right());
    // Keeps the layout from imposing a size of its own, so the height worked out for exactly this
    // width stands.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    box.setFixedSize(width, layout->totalHeightForWidth(width));

    box.exec();
    // Escape and the window's close choose no button.
    return chosen < 0 ? std::nullopt : std::optional<int>(chosen);
}

} // namespace vz
