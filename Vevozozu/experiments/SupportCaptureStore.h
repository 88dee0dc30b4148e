#pragma once
// Support capture: while it is on, the three most recent admitted reads, in memory only, with their
// source and prepared texts, the exact text of every synthesis request (Base64 with a SHA-256 of the
// same bytes), the engine, voice and settings, the text-processing state and the outcome. On request
// they become one self-describing JSON package; nothing is sent anywhere.
//
// An actor in the sense of the rest of the system: every operation takes the store's lock and runs to
// its end, so reports from synthesis tasks, the outcome writer and the settings never interleave.

#include "Vevozozu/app-state/records/SupportCaptureRecords.h"
#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"
#include "platform/async/Task.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QUuid>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vz {

class SupportCaptureStore {
public:
    using Outcome = SupportCaptureOutcome;

    struct TextProcessing {
        bool speechNormalizationEnabled = false;
        QString readerHelperResult;                   // "in_progress", "applied", …, "not_recorded"
        std::optional<QString> readerHelperProfileID; // never set by this system
        bool operator==(const TextProcessing&) const = default;
    };

    struct CapturedRead {
        struct Chunk {
            qint64 index = 0;
            QString textBase64;
            QString textSHA256; // lower-case hex of the same UTF-8 bytes
            bool operator==(const Chunk&) const = default;
        };

        QUuid id; // the playback request's, also the queue item's
        QDateTime capturedAt;
        QString sourceTextBase64;
        QString preparedTextBase64;
        QString backendID;
        QString voiceID;
        PlaylistSynthesisSnapshot synthesisSnapshot;
        TextProcessing textProcessing;
        QList<Chunk> chunks; // by index
        Outcome outcome = Outcome::pending;
        std::optional<QString> failureDiagnostic; // failed reads only

        bool operator==(const CapturedRead&) const = default;
    };

    struct Package {
        QString format;
        qint64 version = 4;
        QString packageDescription;
        QDateTime exportedAt;
        qint64 retentionLimit = 3;
        QString textEncoding;
        QString checksumDescription;
        QMap<QString, QString> fieldGuide;
        QList<CapturedRead> reads;
    };

    static constexpr qsizetype maximumReadCount = 3;

    explicit SupportCaptureStore(std::function<QDateTime()> now = {});

    void setEnabled(bool enabled);
    // Returns the id when the read was kept, none while capture is off.
    std::optional<QUuid> recordRead(const QUuid& id, const QString& sourceText, const QString& preparedText,
                                    const QString& backendID, const QString& voiceID,
                                    const PlaylistSynthesisSnapshot& synthesisSnapshot,
                                    bool speechNormalizationEnabled, const QString& readerHelperResult,
                                    bool captureEnabled);
    void recordFinalChunk(std::optional<QUuid> readID, qint64 index, const QString& text);
    void recordOutcome(const QUuid& readID, Outcome outcome, std::optional<QString> failureDiagnostic);
    void clear();
    // None when nothing is kept; else the encoded package.
    Result<std::optional<QByteArray>, QString> exportPackage() const;
    Package makePackage(QList<CapturedRead> reads) const;

    bool isEnabled() const;
    QList<CapturedRead> reads() const;

    // The coordinator's final-chunk hook, for the composition root.
    static Task<void> reportFinalChunk(std::shared_ptr<SupportCaptureStore> store,
                                       std::optional<QUuid> readID, qint64 index, QString text);

    static QByteArray encodePackage(const Package& package);
    static QString outcomeText(Outcome outcome);

private:
    std::function<QDateTime()> m_now;
    mutable std::mutex m_lock;
    bool m_isEnabled = false;
    QList<CapturedRead> m_reads; // oldest first
};

} // namespace vz
