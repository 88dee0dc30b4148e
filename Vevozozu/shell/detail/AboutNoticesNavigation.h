#pragma once
// The page stack of the About window: empty is the root list; a section page, then (from the Licenses &
// Notices page) a notice page above it. The window controller keeps it for the life of the window and
// empties it whenever it shows the window.

#include <QObject>
#include <QVariantList>

#include <vector>

namespace vz {

struct AboutNoticesDestination {
    enum class Kind { section, notice };
    Kind kind = Kind::section;
    QString id;
    bool operator==(const AboutNoticesDestination&) const = default;
};

class AboutNoticesNavigation : public QObject {
    Q_OBJECT
    // {"kind": "section" | "notice", "id": …} per page, the last one shown.
    Q_PROPERTY(QVariantList path READ pathForViews NOTIFY pathChanged)
    Q_PROPERTY(int depth READ depth NOTIFY pathChanged)
public:
    using QObject::QObject;

    const std::vector<AboutNoticesDestination>& path() const { return m_path; }
    void setPath(std::vector<AboutNoticesDestination> path);
    int depth() const { return int(m_path.size()); }
    QVariantList pathForViews() const;

    Q_INVOKABLE void showSection(const QString& id);
    Q_INVOKABLE void showNotice(const QString& id);
    // Removes the last page; nothing on the root list.
    Q_INVOKABLE void goBack();

signals:
    void pathChanged();

private:
    std::vector<AboutNoticesDestination> m_path;
};

} // namespace vz
