#include "Vevozozu/shell/detail/AboutNoticesNavigation.h"

#include <QVariantMap>

namespace vz {

void AboutNoticesNavigation::setPath(std::vector<AboutNoticesDestination> path)
{
    if (path == m_path)
        return;
    m_path = std::move(path);
    emit pathChanged();
}

QVariantList AboutNoticesNavigation::pathForViews() const
{
    QVariantList list;
    for (const auto& destination : m_path) {
        list.append(
            QVariantMap{{QStringLiteral("kind"), destination.kind == AboutNoticesDestination::Kind::section
                                                     ? QStringLiteral("section")
                                                     : QStringLiteral("notice")},
                        {QStringLiteral("id"), destination.id}});
    }
    return list;
}

void AboutNoticesNavigation::showSection(const QString& id)
{
    m_path.push_back({AboutNoticesDestination::Kind::section, id});
    emit pathChanged();
}

void AboutNoticesNavigation::showNotice(const QString& id)
{
    m_path.push_back({AboutNoticesDestination::Kind::notice, id});
    emit pathChanged();
}

void AboutNoticesNavigation::goBack()
{
    if (m_path.empty())
        return;
    m_path.pop_back();
    emit pathChanged();
}

} // namespace vz
