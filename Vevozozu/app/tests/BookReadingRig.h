#pragma once
// Book / Document Reading over the composed state on an X display: the program's capture, recognition and
// page-turn services, real-time speech into a headless output, and a document viewer of our own
// (TwoPageDocumentWindow.cpp) to read. Shared by the program test and the page-turn bench.

#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/detail/ApplicationViews.h"
#include "Vevozozu/app/detail/CaptureDesktopServices.h"
#include "Vevozozu/app/detail/LiveMenuBarReadActions.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/WidgetTestApplication.h"
#include "Vevozozu/book-reading/BookReadingSession.h"
#include "Vevozozu/menu-bar/MenuBarReadActions.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "platform/desktop-selection/DesktopWindows.h"

#include <QProcess>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>

namespace vz::test {

// The viewer program; what it printed so far ("window N", "key N", "page N" lines).
struct ViewerProgram {
    QProcess process;
    QByteArray output;

    // `platform` is Qt's for the viewer: "xcb", or "wayland" for a native Wayland window.
    bool start(const QString& program, const QString& title, QRect frame, const QStringList& pages,
               const QString& platform = QStringLiteral("xcb"))
    {
        process.setProgram(program);
        process.setArguments(QStringList{QStringLiteral("--title"), title, QStringLiteral("--frame"),
                                         QStringLiteral("%1,%2,%3,%4")
                                             .arg(frame.x())
                                             .arg(frame.y())
                                             .arg(frame.width())
                                             .arg(frame.height()),
                                         QStringLiteral("-platform"), platform} +
                             pages);
        process.start();
        return process.waitForStarted(5000);
    }
    QList<QByteArray> lines(const QByteArray& prefix)
    {
        output += process.readAllStandardOutput();
        QList<QByteArray> out;
        for (const QByteArray& line : output.split('\n'))
            if (line.startsWith(prefix))
                out << line.mid(prefix.size()).trimmed();
        return out;
    }
    ~ViewerProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
};

class BookReadingRig : WidgetApplicationFirst, public CompositionFixture {
public:
    class Presenter final : public vz::test::ShowsNothingPresenter {};

    enum class Player { none, floating };
    // With the floating player, as the program shows it during a read.
    explicit BookReadingRig(QString viewerProgram, Player withPlayer = Player::none)
        : m_viewerProgram(std::move(viewerProgram))
    {
        pacing = AudioOutputHeadless::Pacing::realTime;
        views = std::make_unique<ApplicationViews>();
        capture = std::make_unique<CaptureDesktopServices>(loop, *views);
        CompositionEnvironment env = environment();
        env.installDesktopServices = [this, withPlayer](AppStateServices& services) {
            (void)capture->install(services, ApplicationResourceBundle::shared().folder());
            if (withPlayer == Player::floating)
                player = installReadNowOverlayPresenter(services, loop, standard, views->engine(),
                                                        views->colorScheme(), views->compositing());
        };
        live.emplace(makeLiveAppState(std::make_shared<Presenter>(), std::move(env)));
        if (player) {
            player->useTransport(live->playback->transport(), live->playback->scrubbing(),
                                 live->playback->sentenceSteps());
            player->attach(*live->state);
        }
    }
    virtual ~BookReadingRig()
    {
        if (live)
            live->playback->bookReading().stopSession();
    }
    // The state first, then the services it used.
    void release()
    {
        if (live)
            live->playback->bookReading().stopSession();
        player.reset();
        live.reset();
        capture.reset();
        views.reset();
        loop.runUntilIdle();
    }

    AppState& state() { return *live->state; }
    bool speechReady()
    {
        return state().engines().readyBackendIDs().contains(state().voices().selectedBackendID());
    }
    bool serve(const std::function<bool()>& done, int timeoutMilliseconds = 90000)
    {
        return serveInRealTimeUntil(done, timeoutMilliseconds);
    }

    // Starts a viewer and waits until it holds the focus; its window id, 0 when it did not come.
    quint32 startViewer(ViewerProgram& viewer, const QString& title, QRect frame, const QStringList& pages,
                        const QString& platform = QStringLiteral("xcb"))
    {
        if (!viewer.start(m_viewerProgram, title, frame, pages, platform))
            return 0;
        QList<QByteArray> window;
        serve(
            [&] {
                viewer.process.waitForReadyRead(10);
                return !(window = viewer.lines("window ")).isEmpty();
            },
            30000);
        return window.isEmpty() ? 0 : window.first().toUInt();
    }

    // Starts Book / Document Reading from the popover's action on the viewer, which holds the focus now,
    // and drags the reading area over `area` (screen coordinates) as a person would. False when no
    // session started; `why` says what the state said.
    bool startReading(ViewerProgram& viewer, quint32 viewerWindow, QRect area, BookPageTurnKey key,
                      std::string* why)
    {
        const auto facts = X11DesktopWindows(qEnvironmentVariable("DISPLAY")).keyboardFocusWindow();
        if (!facts || facts->windowID != viewerWindow || facts->processID != viewer.process.processId()) {
            *why = "the viewer does not hold the focus";
            return false;
        }
        return startReading(qint32(viewer.process.processId()), facts->className, viewerWindow, area, key,
                            why);
    }
    bool startReading(qint32 processID, const QString& windowClass, quint32 window, QRect area,
                      BookPageTurnKey key, std::string* why)
    {
        MenuBarBookReadingStart start;
        start.prompts = {OCRSelectionPrompt::bookPage};
        start.pageTurnKey = key;
        start.source = BookSourceIdentity{processID, windowClass};
        start.windowID = window;
        liveMenuBarReadActions(*live).startBookReading(state(), start);
        QQuickView* panel = nullptr;
        if (!serve([&] { return (panel = ocrSelectionPanel()) != nullptr; }) ||
            !QTest::qWaitForWindowExposed(panel)) {
            *why = "no selection panel: " + state().status().captureStatus().toStdString();
            return false;
        }
        const QPoint from = panel->mapFromGlobal(area.topLeft());
        const QPoint to = panel->mapFromGlobal(area.bottomRight());
        QTest::mousePress(panel, Qt::LeftButton, {}, from);
        QTest::mouseMove(panel, (from + to) / 2);
        QTest::mouseMove(panel, to);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, to);
        if (!serve([&] { return session() != nullptr; })) {
            *why = "no session: " + state().status().captureStatus().toStdString();
            return false;
        }
        return true;
    }

    BookReadingSession* session()
    {
        return dynamic_cast<BookReadingSession*>(state().capture().activeBookReadingSession().get());
    }

    // Recognition may join words differently; what counts is that the page's words were read.
    static bool readsAs(const QString& recognised, const QString& page)
    {
        static const QRegularExpression nonLetters(QStringLiteral("[^a-z]+"));
        return QString(recognised).toLower().remove(nonLetters) == QString(page).toLower().remove(nonLetters);
    }

    std::unique_ptr<ApplicationViews> views;
    std::unique_ptr<CaptureDesktopServices> capture;
    std::shared_ptr<ReadNowOverlayApplicationPresenter> player;
    std::optional<LiveAppState> live;

private:
    QString m_viewerProgram;
};

} // namespace vz::test
