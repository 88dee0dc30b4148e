#pragma once
// Fetching the Kokoro-82M weights by name from the model hub into the user's weights folder. The sources
// come from the shipped record kokoro-weights.json, tried in its order: each file is fetched from
// <endpoint>/<repository>/resolve/<revision>/<path> and checked against its recorded size and SHA-256
// (a source that lists its other voices takes their size and digest from the hub's record of the
// revision). A source the hub does not serve (401, 403, 404) gives way to the next one; a file whose
// digest differs is refused. The endpoint is HF_ENDPOINT or the hub's own address, https only.
//
// The files go into a work folder beside the destination, of a fixed name, so a download cut short is
// found by the next one: the files already complete and matching their digests are kept, partial ones
// are removed. The finished folder replaces the destination whole, so a failed download leaves the
// previous weights as they were. Free space for the download and the payload built from it is checked
// before anything is fetched.

#include "shared-identity/Result.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
#include <QNetworkReply>

namespace vz {

struct KokoroWeightsFile {
    QString path;
    qint64 size = 0;
    QByteArray sha256; // lowercase hexadecimal
    bool operator==(const KokoroWeightsFile&) const = default;
};

struct KokoroWeightsSource {
    QString repository;
    QString revision;
    QString layout; // "checkpoint" or "onnx"
    std::vector<KokoroWeightsFile> files;
    std::vector<KokoroWeightsFile> voices;
    bool otherVoicesFromHubListing = false;
    bool operator==(const KokoroWeightsSource&) const = default;
};

// The record's sources; a malformed record, an unsafe path or a digest that is not 64 lowercase
// hexadecimal digits is an error.
Result<std::vector<KokoroWeightsSource>, QString> parseKokoroWeightsSources(const QByteArray& record);

// Free bytes where a folder lies; nothing when it cannot be told (the check is then skipped).
class DiskSpaceProviding {
public:
    virtual ~DiskSpaceProviding() = default;
    virtual std::optional<qint64> availableBytes(const QString& folder) const = 0;
};

class SystemDiskSpace : public DiskSpaceProviding {
public:
    std::optional<qint64> availableBytes(const QString& folder) const override;
};

struct KokoroModelDownloadSettings {
    QUrl endpoint; // the hub
    std::vector<KokoroWeightsSource> sources;
    // HF_ENDPOINT when set, else the hub's address; the sources from the shipped record.
    static Result<KokoroModelDownloadSettings, QString> fromRecord(const QString& recordPath);
};

class KokoroModelDownloader : public QObject {
    Q_OBJECT
public:
    // Kept free beyond the download and the payload built from it.
    static constexpr qint64 safetyReserveBytes = 8 * 1024 * 1024;

    KokoroModelDownloader(KokoroModelDownloadSettings settings, QNetworkAccessManager& network,
                          const DiskSpaceProviding& diskSpace, QObject* parent = nullptr);
    ~KokoroModelDownloader() override;

    // The work folder of a download into destination.
    static QString workFolder(const QString& destination);

    using Progress = std::function<void(double fraction)>;
    // The message of a failure is for the user as it stands.
    using Completion = std::function<void(Status<QString>)>;
    // One download at a time; progress is called when the whole percentage changes.
    void download(const QString& destination, Progress progress, Completion completion);
    bool isRunning() const;

private:
    struct Run;
    void trySource();
    void fetchVoiceListing();
    void planSource(std::vector<KokoroWeightsFile> listedVoices);
    void fetchNext();
    // The reply of the file fetchNext asked for: a part of its body, and its end.
    void receivePart(QNetworkReply* reply);
    void finishFile(QNetworkReply* reply);
    void nextSource(const QString& why);
    void install();
    void finish(Status<QString> outcome);
    QString unreachable(const QString& error) const;

    KokoroModelDownloadSettings m_settings;
    QNetworkAccessManager& m_network;
    const DiskSpaceProviding& m_diskSpace;
    std::unique_ptr<Run> m_run;
};

} // namespace vz
