#include "Vevozozu/voice-picker/detail/VoicePreviewRowListModel.h"

#include <QVariantMap>

namespace vz {

namespace {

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

bool sameRows(const QList<VoicePreviewRowEntry>& a, const QList<VoicePreviewRowEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].row.id != b[i].row.id || a[i].sectionID != b[i].sectionID)
            return false;
    return true;
}

} // namespace

void VoicePreviewRowListModel::replace(QList<VoicePreviewRowEntry> entries)
{
    if (sameRows(m_entries, entries)) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (m_entries[i] == entries[i])
                continue;
            m_entries[i] = std::move(entries[i]);
            emit dataChanged(index(int(i)), index(int(i)));
        }
        return;
    }
    const bool countChanges = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

const VoicePreviewRowEntry* VoicePreviewRowListModel::entry(const QString& rowID) const
{
    for (const VoicePreviewRowEntry& e : m_entries)
        if (e.row.id == rowID)
            return &e;
    return nullptr;
}

int VoicePreviewRowListModel::rowCount(const QModelIndex& parent) const
{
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
