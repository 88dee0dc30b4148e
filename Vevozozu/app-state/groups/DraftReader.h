#pragma once
// The Draft Reader's editing state: the text and title being edited, where they came from, what was last
// saved, the saved drafts and the one that is open, and its status line.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/SettingsRecords.h"

#include <QList>
#include <optional>

namespace vz {

class DraftReader : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(QString, draftText, setDraftText)
    VZ_OBSERVABLE(QList<DraftReaderDraft>, draftReaderDrafts, setDraftReaderDrafts)
    VZ_OBSERVABLE(std::optional<QString>, selectedDraftReaderDraftID, setSelectedDraftReaderDraftID)
    VZ_OBSERVABLE(QString, draftReaderTitleDraft, setDraftReaderTitleDraft)
    VZ_OBSERVABLE(DraftReaderSource, draftReaderSource, setDraftReaderSource)
    VZ_OBSERVABLE(QString, draftReaderBaselineText, setDraftReaderBaselineText)
    VZ_OBSERVABLE(QString, draftReaderBaselineTitle, setDraftReaderBaselineTitle)
    VZ_OBSERVABLE(QString, draftReaderStatus, setDraftReaderStatus)

public:
    explicit DraftReader(QObject* parent = nullptr) : QObject(parent)
    {
        m_draftReaderTitleDraft.initialize(untitled);
        m_draftReaderSource.initialize(DraftReaderSource::new_);
        m_draftReaderBaselineTitle.initialize(untitled);
    }

    static inline const QString untitled = QStringLiteral("Untitled");
};

} // namespace vz
