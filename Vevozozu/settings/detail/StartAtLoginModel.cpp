#include "Vevozozu/settings/detail/StartAtLoginModel.h"

#include "shared-identity/ProductIdentity.h"

namespace vz {

StartAtLoginModel::StartAtLoginModel(std::optional<XdgAutostartEntry> entry, QObject* parent)
    : QObject(parent), m_entry(std::move(entry))
{
    refresh();
}

QString StartAtLoginModel::title()
{
    return QStringLiteral("Start ") + QString(ProductIdentity::displayName) + QStringLiteral(" at login");
}

QString StartAtLoginModel::notice() const
{
    if (!m_failure.isEmpty())
        return m_failure;
    switch (m_status) {
    case LoginItemStatus::requiresApproval:
        return QStringLiteral(
            "Turned off in the desktop's startup settings. Turn it on here to start at login "
            "again.");
    case LoginItemStatus::notFound:
        return QStringLiteral("The autostart entry starts a program that is not there. Turn it on here to "
                              "write it again.");
    case LoginItemStatus::notRegistered:
    case LoginItemStatus::enabled:
        break;
    }
    return {};
}

void StartAtLoginModel::setStartsAtLogin(bool on)
{
    if (!m_entry)
        return;
    // Turning it on rewrites an entry the desktop turned off or that names another program: the user
    // asked for exactly this program to start.
    const Status<QString> done = on ? m_entry->registerItem() : m_entry->unregisterItem();
    m_failure = done.ok() ? QString() : done.error();
    refresh();
}

void StartAtLoginModel::refresh()
{
    // A failure to change it stands until the next change is asked for.
    m_status = m_entry ? m_entry->status() : LoginItemStatus::notRegistered;
    emit changed();
}

} // namespace vz
