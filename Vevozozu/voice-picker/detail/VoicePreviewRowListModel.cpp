/*
 * Keeps the browser's rows in a flat list and turns a whole new list into the removals, inserts,
 * moves and changes that lead to it. replace() is the one place that alters m_entries, and it
 * wraps each structural step in the matching begin and end calls, which a Qt view relies on to
 * stay in step. The view then reads single values through data() under the names given by
 * roleNames().
 */
#include "Vevozozu/voice-picker/detail/VoicePreviewRowListModel.h"

#include <QPair>
#include <QSet>
#include <QVariantMap>

namespace vz {

namespace {

// These strings are the "name" of a menu action in data(), so QML can tell the actions apart
// without knowing the enumeration.
QString actionName(VoicePreviewRowAction action)
{
    switch (action) {
    case VoicePreviewRowAction::editName:
        return QStringLiteral("editName");
    case VoicePreviewRowAction::resetName:
        return QStringLiteral("resetName");
    case VoicePreviewRowAction::regeneratePreview:
        return QStringLiteral("regeneratePreview");
    case VoicePreviewRowAction::previewDetails:
        return QStringLiteral("previewDetails");
    }
    return {};
}

// Identity is the row together with its section: a voice that changes section is removed and
// inserted, not moved. The set of kept pairs in replace() must use the same two parts.
bool sameRow(const VoicePreviewRowEntry& a, const VoicePreviewRowEntry& b)
{
    return a.row.id == b.row.id && a.sectionID == b.sectionID;
}

} // namespace

// Example: from A, B, C, D to D, A, E in one section. B and C go in one removal, leaving A, D; D
// moves from 1 to 0; A is already in place; E is inserted at 2.
void VoicePreviewRowListModel::replace(QList<VoicePreviewRowEntry> entries)
{
    // Rows that stay keep their delegates: a filter or a sort moves them, and only what changed in a row
    // is told. A reset would make the list build every row's view again.
    const qsizetype countBefore = m_entries.size();
    QSet<QPair<QString, QString>> kept;
    for (const VoicePreviewRowEntry& e : entries)
        kept.insert({e.sectionID, e.row.id});
    // Going backwards keeps the lower indexes valid after a removal. Neighbouring rows that go are
    // gathered into one range, so the view gets one signal for the run.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (kept.contains({m_entries[i].sectionID, m_entries[i].row.id}))
            continue;
        qsizetype first = i;
        while (first > 0 && !kept.contains({m_entries[first - 1].sectionID, m_entries[first - 1].row.id}))
            --first;
        beginRemoveRows({}, int(first), int(i));
        m_entries.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        VoicePreviewRowEntry& wanted = entries[i];
        // Places before i are already settled, so the search starts at i. A match is therefore at
        // i or after it.
        qsizetype at = i;
        while (at < m_entries.size() && !sameRow(m_entries[at], wanted))
            ++at;
        if (at == m_entries.size()) {
            beginInsertRows({}, int(i), int(i));
            m_entries.insert(i, std::move(wanted));
            endInsertRows();
            continue;
        }
        if (at != i) {
            // The row moves towards the front, so i is both the destination Qt expects here and
            // the final index. A move towards the end would need a destination one higher.
            beginMoveRows({}, int(at), int(at), {}, int(i));
            m_entries.move(at, i);
            endMoveRows();
        }
        // The comparison covers the row, its section and its flags but not the presentation, which
        // VoicePreviewRowPresentation::make() builds from row and flags.
        if (!(m_entries[i] == wanted)) {
            m_entries[i] = std::move(wanted);
            // No roles are named, which tells the view that any role of this row may have changed.
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
    // Rows left over only when the new list names one row twice.
    if (m_entries.size() > entries.size()) {
        // If the old list holds A twice and the new one once, both pass the removal above; the
        // first is matched and the second is cut here.
        beginRemoveRows({}, int(entries.size()), int(m_entries.size() - 1));
        m_entries.resize(entries.size());
        endRemoveRows();
    }
    // Rows exchanged one for one change the content but not the count, so no signal is sent then.
    if (m_entries.size() != countBefore)
        emit countChanged();
}

// Looks at the row id alone, so with the same id in two sections the first one is returned. The
// pointer is into m_entries and must not be kept across a replace(); an unknown id gives null.
const VoicePreviewRowEntry* VoicePreviewRowListModel::entry(const QString& rowID) const
{
    for (const VoicePreviewRowEntry& e : m_entries)
        if (e.row.id == rowID)
            return &e;
    return nullptr;
}

int VoicePreviewRowListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children under its rows, so a valid parent has to answer 0.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant VoicePreviewRowListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const VoicePreviewRowEntry& e = m_entries[index.row()];
    const VoicePreviewRowPresentation& p = e.presentation;
    switch (role) {
    case RowIDRole:
        return e.row.id;
    case SectionIDRole:
        return e.sectionID;
    case SectionTitleRole:
        return e.sectionTitle;
    case SpokenNameRole:
        return e.row.spokenName;
    case DisplayNameRole:
        return e.row.voice.displayName;
    case DetailTextRole:
        // A voice without a detail gives an empty string, so QML gets a string in either case.
        return e.row.voice.detailText().value_or(QString());
    case IsOverriddenRole:
        return e.row.spokenNameSource == VoicePreviewSpokenNameSource::overridden;
    case IsSelectedRole:
        return e.flags.isSelected;
    case IsSelectionEnabledRole:
        return e.flags.isSelectionEnabled;
    case SelectHelpRole:
        return p.selectHelp;
    case AccessibilityLabelRole:
        return p.accessibilityLabel;
    case AccessibilityHintRole:
        return p.accessibilityHint;
    case PreviewSymbolRole:
        return p.previewSymbol;
    case IsBusyRole:
        return p.isBusy;
    case IsPreviewEnabledRole:
        return p.isPreviewEnabled;
    case IsPreviewAvailableRole:
        return e.flags.isPreviewAvailable;
    case PreviewHelpRole:
        return p.previewHelp;
    case PreviewAccessibilityLabelRole:
        return p.previewAccessibilityLabel;
    case RatingIndexRole:
        return int(e.row.favoriteRating);
    case RatingGlyphsRole:
        return p.ratingGlyphs;
    case RatingAccessibilityLabelRole:
        return p.ratingAccessibilityLabel;
    case MenuActionsRole: {
        QVariantList actions;
        for (const VoicePreviewRowMenuAction& a : p.menuActions)
            actions.append(QVariantMap{{QStringLiteral("name"), actionName(a.action)},
                                       {QStringLiteral("title"), a.title},
                                       {QStringLiteral("systemImage"), a.systemImage},
                                       {QStringLiteral("isEnabled"), a.isEnabled}});
        return actions;
    }
    default:
        return {};
    }
}

// A role needs its name here and its case in data(); with only one of the two, QML cannot read it.
QHash<int, QByteArray> VoicePreviewRowListModel::roleNames() const
{
    return {{RowIDRole, "rowID"},
            {SectionIDRole, "sectionID"},
            {SectionTitleRole, "sectionTitle"},
            {SpokenNameRole, "spokenName"},
            {DisplayNameRole, "displayName"},
            {DetailTextRole, "detailText"},
            {IsOverriddenRole, "isOverridden"},
            {IsSelectedRole, "isSelected"},
            {IsSelectionEnabledRole, "isSelectionEnabled"},
            {SelectHelpRole, "selectHelp"},
            {AccessibilityLabelRole, "accessibilityLabel"},
            {AccessibilityHintRole, "accessibilityHint"},
            {PreviewSymbolRole, "previewSymbol"},
            {IsBusyRole, "isBusy"},
            {IsPreviewEnabledRole, "isPreviewEnabled"},
            {IsPreviewAvailableRole, "isPreviewAvailable"},
            {PreviewHelpRole, "previewHelp"},
            {PreviewAccessibilityLabelRole, "previewAccessibilityLabel"},
            {RatingIndexRole, "ratingIndex"},
            {RatingGlyphsRole, "ratingGlyphs"},
            {RatingAccessibilityLabelRole, "ratingAccessibilityLabel"},
            {MenuActionsRole, "menuActions"}};
}

} // namespace vz
