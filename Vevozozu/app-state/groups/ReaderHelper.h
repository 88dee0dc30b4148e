#pragma once
// The Reader Helper's per-program profiles and behaviour assignments with the built-in rule's switch, and
// its status texts and latest result.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/ReaderHelperRecords.h"

#include <optional>

namespace vz {

class ReaderHelper : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(QList<ReaderHelperProgramProfile>, readerHelperProfiles, setReaderHelperProfiles)
    VZ_OBSERVABLE(QList<ReaderHelperBehaviorAssignment>, readerHelperAssignments, setReaderHelperAssignments)
    VZ_OBSERVABLE(bool, readerHelperDiscordVesktopEnabled, setReaderHelperDiscordVesktopEnabled)
    VZ_OBSERVABLE(QString, readerHelperStatus, setReaderHelperStatus)
    VZ_OBSERVABLE(QString, readerHelperLastRunSummary, setReaderHelperLastRunSummary)
    VZ_OBSERVABLE(std::optional<ReaderHelperLatestProcessingResult>, readerHelperLatestProcessingResult,
                  setReaderHelperLatestProcessingResult)

public:
    explicit ReaderHelper(const ReaderHelperConfiguration& configuration, QObject* parent = nullptr);

    // applied, unchanged or skipped for one finished run (inProgress is set when a run starts).
    void recordReaderHelperResult(const ReaderHelperProcessingResult& result)
    {
        setReaderHelperLatestProcessingResult(latestProcessingResult(result));
    }

    static inline const QString initialStatus = QStringLiteral(
        "Reader Helper can rewrite Read Selection and OCR text based on the matched source app.");
    static inline const QString initialLastRunSummary =
        QStringLiteral("Reader Helper has not changed any captured text yet.");
};

} // namespace vz
