#pragma once
// The settings window's navigation: the selected section, the search query with its results, the search
// target a chosen result asks the page to reveal, and the focus of the search field. The window's views
// bind to it and call its operations; nothing here reads or writes a setting.
//
// Requests from elsewhere arrive as the state's requested section: while the window's content is on
// screen a request is taken as soon as it is made, otherwise when the content next comes on screen, and
// taking it selects the section and clears the request.

#include "Vevozozu/app-state/records/SettingsRecords.h"
#include "Vevozozu/settings/detail/SettingsSearchTarget.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <optional>

namespace vz {

class StatusTexts;

class SettingsNavigation final : public QObject {
    Q_OBJECT
    // Case names: "theme", "readNowBar", …
    Q_PROPERTY(QString selectedSection READ selectedSectionName NOTIFY selectedSectionChanged)
    Q_PROPERTY(QString selectedSectionTitle READ selectedSectionTitle NOTIFY selectedSectionChanged)
    Q_PROPERTY(QString selectedSectionSummary READ selectedSectionSummary NOTIFY selectedSectionChanged)
    // [{title, rows: [{section, title, symbol, tint}]}]; tint is "indigo", "blue", "orange" or "secondary".
    Q_PROPERTY(QVariantList sidebarGroups READ sidebarGroups CONSTANT)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool showsSearchResults READ showsSearchResults NOTIFY searchQueryChanged)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY searchQueryChanged)
    // [{target, title, path, summary}] for the query, best first.
    Q_PROPERTY(QVariantList searchResults READ searchResults NOTIFY searchQueryChanged)
    // A target's case name, empty for none.
    Q_PROPERTY(
        QString requestedSearchAnchor READ requestedSearchAnchorName NOTIFY requestedSearchAnchorChanged)
    // The display name the panes' sentences insert.
    Q_PROPERTY(QString productName READ productName CONSTANT)

public:
    explicit SettingsNavigation(StatusTexts& status, QObject* parent = nullptr);

    SettingsSection selectedSection() const { return m_selectedSection; }
    QString selectedSectionName() const;
    QString selectedSectionTitle() const;
    QString selectedSectionSummary() const;
    static QVariantList sidebarGroups();
    const QString& searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    bool showsSearchResults() const;
    bool showsClearButton() const { return !m_searchQuery.isEmpty(); }
    QVariantList searchResults() const;
    std::optional<SettingsSearchTarget> requestedSearchAnchor() const { return m_requestedAnchor; }
    QString requestedSearchAnchorName() const;
    QString productName() const;

    // A sidebar row: its section, and no target to reveal. The query and focus stay.
    Q_INVOKABLE void chooseSection(const QString& section);
    // A result: its section and its target. The query and focus stay.
    Q_INVOKABLE void chooseSearchResult(const QString& target);
    Q_INVOKABLE void clearSearch() { setSearchQuery({}); }
    // Return in the search field: the first result, chosen as a click would; false when there is none.
    Q_INVOKABLE bool submitSearch();
    // Escape in the search field: true when it emptied a query (the key is used up).
    Q_INVOKABLE bool escapePressed();
    // Ctrl+F and nothing else focuses the search; true when the key was used.
    Q_INVOKABLE bool handleKeyPress(int key, int modifiers);

    // The window's content came on screen or left it; a window shown again starts without a query.
    void setContentVisible(bool visible);
    void applyRequestedSection();

signals:
    void selectedSectionChanged();
    void searchQueryChanged();
    void requestedSearchAnchorChanged();
    void focusSearchRequested();

private:
    void select(SettingsSection section);
    void setRequestedAnchor(std::optional<SettingsSearchTarget> target);

    QPointer<StatusTexts> m_status;
    SettingsSection m_selectedSection = SettingsSection::theme;
    QString m_searchQuery;
    std::optional<SettingsSearchTarget> m_requestedAnchor;
    bool m_contentVisible = false;
};

} // namespace vz
