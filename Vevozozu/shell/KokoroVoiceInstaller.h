#pragma once
// Getting the Kokoro voice without a rebuild: the weights are downloaded into the user's weights folder
// (KokoroModelDownloader), then the payload program (kokoro-payload, an internal program of the
// installation) lays out the service's payload from them into a sibling of the user's payload folder,
// which is sealed and renamed into place (KokoroUserPayload). The service loads it at its next start:
// `installed` tells the owner to restart it.
//
// At start, weights that are newer than the built payload, or a payload that is half-built or damaged,
// are built again in the background (weights fetched by hand after the program ran, an interrupted
// build). One operation at a time; the state says what the popover shows.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/shell/detail/KokoroModelDownload.h"

#include <QObject>
#include <QPointer>
#include <QProcess>

#include <memory>

namespace vz {

class KokoroVoiceInstaller : public QObject {
    Q_OBJECT
public:
    struct Paths {
        QString weightsFolder;
        QString payloadFolder;
        QString payloadProgram; // kokoro-payload; empty or missing in a build without the networks' runtime
    };
    // The downloader is made for each download (its settings are read then).
    using MakeDownloader = std::function<Result<std::unique_ptr<KokoroModelDownloader>, QString>()>;

    KokoroVoiceInstaller(Paths paths, MakeDownloader makeDownloader, QObject* parent = nullptr);
    ~KokoroVoiceInstaller() override;

    // kokoro-payload among the internal programs of the installation holding that folder
    static QString payloadProgramBeside(const QString& executableDirectory);

    const KokoroVoiceInstall& state() const { return m_state; }
    bool isBusy() const;
    // Whether the user's payload is current for the weights in place.
    bool hasCurrentPayload() const;

    // Download, build, install. Ignored while busy.
    void getVoice();
    // Builds the payload when weights are in place and the payload is not current for them; true when a
    // build started.
    bool buildIfNeeded();

signals:
    void stateChanged(const vz::KokoroVoiceInstall& state);
    // A new payload is in place: the service loads it at its next start.
    void installed();

private:
    void setState(KokoroVoiceInstall state);
    void build();
    void buildFinished(int exitCode, QProcess::ExitStatus status);
    void failed(const QString& message);

    Paths m_paths;
    MakeDownloader m_makeDownloader;
    std::unique_ptr<KokoroModelDownloader> m_downloader;
    QPointer<QProcess> m_process;
    QString m_buildFolder;
    QByteArray m_processOutput;
    KokoroVoiceInstall m_state;
};

} // namespace vz
