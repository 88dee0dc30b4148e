/*
 * Keeps the selected section, the search query and the target to reveal, and turns them into
 * strings and row maps for the window. Sidebar rows, search results and outside requests all end
 * in select(), while only the first two touch the anchor. select(), setRequestedAnchor() and
 * setSearchQuery() return early when nothing changes, so their signals mean a real change. The
 * maps carry text names, which the choose methods turn back into enum values before acting.
 */
#include "Vevozozu/settings/SettingsNavigation.h"

#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/settings/detail/SettingsSection.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

QString tintOf(SettingsSidebarGroup group)
{
    switch (group) {
    case SettingsSidebarGroup::appearance:
        return QStringLiteral("indigo");
    case SettingsSidebarGroup::reading:
        return QStringLiteral("blue");
    case SettingsSidebarGroup::textAndCapture:
        return QStringLiteral("orange");
    case SettingsSidebarGroup::system:
        return QStringLiteral("secondary");
    }
    return {};
}

} // namespace

SettingsNavigation::SettingsNavigation(StatusTexts& status, QObject* parent)
    : QObject(parent), m_status(&status)
{
    // With this as the context object, Qt drops the connection when either side is destroyed.
    // While the content is hidden the request stays in the status object.
    connect(&status, &StatusTexts::requestedSettingsSectionChanged, this, [this] {
        if (m_contentVisible)
            applyRequestedSection();
    });
}

QString SettingsNavigation::selectedSectionName() const
{
    return caseName(m_selectedSection);
}

QString SettingsNavigation::selectedSectionTitle() const
{
    return title(m_selectedSection);
}

QString SettingsNavigation::selectedSectionSummary() const
{
    return summary(m_selectedSection);
}

QVariantList SettingsNavigation::sidebarGroups()
{
    QVariantList groups;
    // Built from section tables alone, with no instance state, which is why the method can be
    // static. The tint is looked up by group, so rows of one group share it.
    for (SettingsSidebarGroup group : allSettingsSidebarGroups) {
        QVariantList rows;
        for (SettingsSection section : sections(group))
            rows.append(QVariantMap{{QStringLiteral("section"), caseName(section)},
                                    {QStringLiteral("title"), title(section)},
                                    {QStringLiteral("symbol"), symbolName(section)},
                                    {QStringLiteral("tint"), tintOf(group)}});
        groups.append(
            QVariantMap{{QStringLiteral("title"), title(group).toUpper()}, {QStringLiteral("rows"), rows}});
    }
    return groups;
}

void SettingsNavigation::setSearchQuery(const QString& query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    emit searchQueryChanged();
}

bool SettingsNavigation::showsSearchResults() const
{
    // A query of blanks counts as no search: two spaces give no results, yet the clear button
    // shows because it tests the untrimmed text.
    return !m_searchQuery.trimmed().isEmpty();
}

QVariantList SettingsNavigation::searchResults() const
{
    QVariantList rows;
    if (!showsSearchResults())
        return rows;
    for (SettingsSearchTarget target : SettingsSearch::searchResults(m_searchQuery))
        rows.append(QVariantMap{{QStringLiteral("target"), SettingsSearch::rawValue(target)},
                                {QStringLiteral("title"), SettingsSearch::title(target)},
                                {QStringLiteral("path"), SettingsSearch::pathLine(target)},
                                {QStringLiteral("summary"), SettingsSearch::summary(target)}});
    return rows;
}

QString SettingsNavigation::requestedSearchAnchorName() const
{
    return m_requestedAnchor ? SettingsSearch::rawValue(*m_requestedAnchor) : QString();
}

QString SettingsNavigation::productName() const
{
    return QString(ProductIdentity::displayName);
}

void SettingsNavigation::select(SettingsSection section)
{
    if (section == m_selectedSection)
        return;
    m_selectedSection = section;
    emit selectedSectionChanged();
}

void SettingsNavigation::setRequestedAnchor(std::optional<SettingsSearchTarget> target)
{
    if (target == m_requestedAnchor)
        return;
    m_requestedAnchor = target;
    emit requestedSearchAnchorChanged();
}

void SettingsNavigation::chooseSection(const QString& section)
{
    // An unknown name leaves both the selection and the anchor as they were.
    const auto chosen = settingsSectionFromCaseName(section);
    if (!chosen)
        return;
    select(*chosen);
    setRequestedAnchor(std::nullopt);
}

void SettingsNavigation::chooseSearchResult(const QString& target)
{
    const auto chosen = SettingsSearch::targetFromRawValue(target);
    if (!chosen)
        return;
    // The section is switched first, so a listener to the anchor's signal already finds the page
    // that holds the target selected.
    select(SettingsSearch::section(*chosen));
    setRequestedAnchor(*chosen);
}

bool SettingsNavigation::submitSearch()
{
    if (!showsSearchResults())
        return false;
    const QList<SettingsSearchTarget> results = SettingsSearch::searchResults(m_searchQuery);
    if (results.isEmpty())
        return false;
    chooseSearchResult(SettingsSearch::rawValue(results.front()));
    return true;
}

bool SettingsNavigation::escapePressed()
{
    // Tests the untrimmed query, so Escape also empties one that holds only blanks.
    if (m_searchQuery.isEmpty())
        return false;
    setSearchQuery({});
    return true;
}

bool SettingsNavigation::handleKeyPress(int key, int modifiers)
{
    // The keypad flag is masked out before the exact comparison. Ctrl+Shift+F leaves two modifiers
    // and is refused.
    const auto held = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    if (key != Qt::Key_F || held != Qt::ControlModifier)
        return false;
    emit focusSearchRequested();
    return true;
}

void SettingsNavigation::setContentVisible(bool visible)
{
    m_contentVisible = visible;
    if (visible)
        applyRequestedSection();
    else
        setSearchQuery({});
}

void SettingsNavigation::applyRequestedSection()
{
    if (!m_status)
        return;
    StatusTexts& status = *m_status;
    const auto requested = status.requestedSettingsSection();
    if (!requested)
        return;
    // select() emits, and listeners run before it returns, so the request is read again before it
    // is cleared. If clearing it brings the change handler back in here, that call finds no
    // request and stops.
    select(*requested);
    if (status.requestedSettingsSection())
        status.setRequestedSettingsSection(std::nullopt);
}

} // namespace vz
