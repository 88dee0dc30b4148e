#pragma once
// The voice list of the browser as a flat list model for a lazily built list view: one entry per row in
// section order, each carrying its section's id and title. A rebuild with the same rows in the same
// order changes only the entries that differ, so a row being renamed keeps its editor; any other
// rebuild resets the list.

#include "Vevozozu/voice-picker/detail/VoicePreviewRowPresentation.h"

#include <QAbstractListModel>
#include <QList>

namespace vz {

struct VoicePreviewRowEntry {
    QString sectionID;
    QString sectionTitle; // empty for the untitled section
    VoicePreviewBrowserRow row;
    VoicePreviewRowFlags flags;
    VoicePreviewRowPresentation presentation;

    bool operator==(const VoicePreviewRowEntry& other) const
    {
        return sectionID == other.sectionID && sectionTitle == other.sectionTitle && row == other.row &&
               flags.isSelected == other.flags.isSelected &&
               flags.isPreviewAvailable == other.flags.isPreviewAvailable &&
               flags.previewUnavailableMessage == other.flags.previewUnavailableMessage &&
               flags.isSelectionEnabled == other.flags.isSelectionEnabled &&
               flags.selectionUnavailableMessage == other.flags.selectionUnavailableMessage;
    }
};

class VoicePreviewRowListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        RowIDRole = Qt::UserRole + 1,
        SectionIDRole,
        SectionTitleRole,
        SpokenNameRole,
        DisplayNameRole,
        DetailTextRole,
        IsOverriddenRole,
        IsSelectedRole,
        IsSelectionEnabledRole,
        SelectHelpRole,
        AccessibilityLabelRole,
        AccessibilityHintRole,
        PreviewSymbolRole,
        IsBusyRole,
        IsPreviewEnabledRole,
        IsPreviewAvailableRole,
        PreviewHelpRole,
        PreviewAccessibilityLabelRole,
        RatingIndexRole,
        RatingGlyphsRole,
        RatingAccessibilityLabelRole,
        MenuActionsRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void replace(QList<VoicePreviewRowEntry> entries);
    const QList<VoicePreviewRowEntry>& entries() const { return m_entries; }
    const VoicePreviewRowEntry* entry(const QString& rowID) const;
    int count() const { return int(m_entries.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<VoicePreviewRowEntry> m_entries;
};

} // namespace vz
