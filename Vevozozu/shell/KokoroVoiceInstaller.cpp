#include "Vevozozu/shell/KokoroVoiceInstaller.h"

#include "platform/core/InstallationLayout.h"
#include "platform/log/Log.h"
#include "tindrel-native-support/KokoroUserPayload.h"

#include <QDir>
#include <QFileInfo>

namespace vz {
namespace {

const QLoggingCategory& installLog()
{
    return logCategory("app-shell");
}

} // namespace

KokoroVoiceInstaller::KokoroVoiceInstaller(Paths paths, MakeDownloader makeDownloader, QObject* parent)
    : QObject(parent), m_paths(std::move(paths)), m_makeDownloader(std::move(makeDownloader))
{
}

KokoroVoiceInstaller::~KokoroVoiceInstaller()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    if (!m_buildFolder.isEmpty())
        QDir(m_buildFolder).removeRecursively();
}

QString KokoroVoiceInstaller::payloadProgramBeside(const QString& executableDirectory)
{
    return InstallationLayout::ofProgramFolder(executableDirectory).program(QStringLiteral("kokoro-payload"));
}

bool KokoroVoiceInstaller::isBusy() const
{
    return m_state.phase == KokoroVoiceInstall::Phase::downloading ||
           m_state.phase == KokoroVoiceInstall::Phase::preparing;
}

bool KokoroVoiceInstaller::hasCurrentPayload() const
{
    return KokoroUserPayload::inspect(m_paths.payloadFolder, m_paths.weightsFolder).state ==
           KokoroUserPayload::Inspection::State::current;
}

void KokoroVoiceInstaller::setState(KokoroVoiceInstall state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit stateChanged(m_state);
}

void KokoroVoiceInstaller::failed(const QString& message)
{
    logWarning(installLog(), u"voice install failed", {{"reason", message}});
    setState({KokoroVoiceInstall::Phase::failed, 0, message});
}

void KokoroVoiceInstaller::getVoice()
{
    if (isBusy())
        return;
    if (!QFileInfo(m_paths.payloadProgram).isExecutable())
        return failed(QStringLiteral("This installation of Vevozozu was built without the Kokoro networks' "
                                     "runtime, so it cannot speak with the Kokoro voice."));
    auto downloader = m_makeDownloader();
    if (!downloader)
        return failed(downloader.error());
    m_downloader = std::move(*downloader);
    setState({KokoroVoiceInstall::Phase::downloading, 0, {}});
    m_downloader->download(
        m_paths.weightsFolder,
        [this](double fraction) {
            setState({KokoroVoiceInstall::Phase::downloading, fraction, {}});
        },
        [this](Status<QString> outcome) {
            // Not deleted inside its own completion.
            m_downloader.release()->deleteLater();
            if (!outcome)
                return failed(outcome.error());
            build();
        });
}

bool KokoroVoiceInstaller::buildIfNeeded()
{
    using State = KokoroUserPayload::Inspection::State;
    if (isBusy() || !KokoroUserPayload::holdsWeights(m_paths.weightsFolder) ||
        !QFileInfo(m_paths.payloadProgram).isExecutable())
        return false;
    const auto inspection = KokoroUserPayload::inspect(m_paths.payloadFolder, m_paths.weightsFolder);
    if (inspection.state == State::current)
        return false;
    logInfo(installLog(), u"voice payload rebuilt",
            {{"reason",
              inspection.state == State::absent ? QStringLiteral("none built yet") : inspection.reason}});
    build();
    return true;
}

void KokoroVoiceInstaller::build()
{
    setState({KokoroVoiceInstall::Phase::preparing, 1, {}});
    auto folder = KokoroUserPayload::makeBuildFolder(m_paths.payloadFolder);
    if (!folder)
        return failed(QStringLiteral("The voice could not be prepared: ") + folder.error());
    m_buildFolder = *folder;
    m_processOutput.clear();
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::readyRead, this, [this] { m_processOutput += m_process->readAll(); });
    connect(m_process, &QProcess::finished, this, &KokoroVoiceInstaller::buildFinished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            buildFinished(-1, QProcess::CrashExit);
    });
    m_process->start(m_paths.payloadProgram, {m_paths.weightsFolder, m_buildFolder});
}

void KokoroVoiceInstaller::buildFinished(int exitCode, QProcess::ExitStatus status)
{
    QProcess* process = m_process;
    m_process = nullptr;
    if (!process)
        return;
    m_processOutput += process->readAll();
    const QString startError =
        process->error() == QProcess::FailedToStart ? process->errorString() : QString();
    process->deleteLater();
    const QString built = std::exchange(m_buildFolder, QString());
    const auto discard = [&built] { QDir(built).removeRecursively(); };
    if (status != QProcess::NormalExit || exitCode != 0) {
        discard();
        // The program's last line says what was wrong with the weights.
        QString why = QString::fromUtf8(m_processOutput).trimmed().section(u'\n', -1);
        if (!startError.isEmpty())
            why = startError;
        if (why.isEmpty())
            why = QStringLiteral("the payload program ended without a result");
        return failed(
            QStringLiteral("The downloaded voice could not be prepared for the speech service (%1). "
                           "Try Get the Voice… again.")
                .arg(why));
    }
    if (auto sealed = KokoroUserPayload::seal(built, m_paths.weightsFolder); !sealed) {
        discard();
        return failed(QStringLiteral("The voice could not be prepared: ") + sealed.error());
    }
    if (auto committed = KokoroUserPayload::commit(built, m_paths.payloadFolder); !committed) {
        discard();
        return failed(QStringLiteral("The voice could not be installed: ") + committed.error());
    }
    logInfo(installLog(), u"voice payload installed", {{"folder", m_paths.payloadFolder}});
    setState({});
    emit installed();
}

} // namespace vz
