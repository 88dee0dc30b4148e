#include "Vevozozu/app/detail/CaptureDesktopServices.h"

#include "Vevozozu/app/detail/ApplicationViews.h"

#include "Vevozozu/app-state/records/TextRecognitionAvailability.h"
#include "Vevozozu/book-reading/BookPageTurnService.h"
#include "Vevozozu/ocr-capture/OCRCaptureService.h"
#include "Vevozozu/ocr-capture/OCRRegionSelector.h"
#include "Vevozozu/read-actions/ReadActionsInstallation.h"
#include "Vevozozu/runtime-lifecycle/AppResourceLocation.h"
#include "Vevozozu/web-article/ReadURLArticleLoader.h"
#include "platform/core/ProcessFacts.h"
#include "platform/desktop-selection/DesktopWindows.h"
#include "platform/desktop-selection/WaylandToplevelWindows.h"
#include "platform/screen-capture/PortalScreenCapturer.h"
#include "platform/screen-capture/WaylandOutputCapturer.h"
#include "platform/screen-capture/WaylandScreenCapturer.h"
#include "platform/screen-capture/WaylandWindowCapturer.h"
#include "platform/screen-capture/WindowCapturer.h"
#include "platform/text-recognition/TextRecognizer.h"
#include "platform/web-page/WebEngineArticlePage.h"
#include "platform/windowing/DesktopCompositing.h"
#include "platform/windowing/WindowDesktopHints.h"

#include <QCoreApplication>

namespace vz {

void CaptureDesktopServices::prepareApplication()
{
    WebEngineArticlePage::prepareApplication();
}

CaptureDesktopServices::CaptureDesktopServices(Executor& mainLoop, ApplicationViews& views)
    : m_mainLoop(mainLoop), m_capturer(makeSessionScreenCapturer()),
      m_keys(std::make_unique<X11DesktopWindows>())
{
    // A native Wayland client reaches other programs only through what the compositor offers: all of the
    // window list, the screen copy and the virtual keyboard, or none of them.
    if (isNativeWaylandClient()) {
        m_waylandWindows = WaylandToplevelWindows::connect();
        if (m_waylandWindows)
            m_waylandOutput = WaylandOutputCapturer::connect();
        if (m_waylandOutput)
            m_windowCapturer = std::make_unique<WaylandWindowCapturer>(*m_waylandWindows, *m_waylandOutput);
        else
            m_waylandWindows.reset();
        // Without the portal's Screenshot a region is copied from the screen as the book's pages are.
        if (m_waylandOutput && !m_capturer->hasScreenRecordingAccess()) {
            m_capturer = std::make_unique<WaylandScreenCapturer>(*m_waylandOutput);
            m_capturesScreenItself = true;
        }
    } else if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") &&
               !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        m_namingWindows = WaylandToplevelWindows::connect();
    if (!m_windowCapturer)
        m_windowCapturer = std::make_unique<X11WindowCapturer>();
    // Without a compositing manager the selection panels lie over still images of the screens, as they do
    // over the screen copy's (sway shows a panel alone black).
    OCRSelectionStills stills{m_capturer.get(), [&compositing = views.compositing(), this] {
                                  return m_capturesScreenItself || !compositing.isComposited();
                              }};
    m_selector = std::make_unique<OCRRegionSelector>(views.engine(), mainLoop, std::move(stills));
}

CaptureDesktopServices::~CaptureDesktopServices() = default;

std::optional<QString> CaptureDesktopServices::install(AppStateServices& services,
                                                       const QString& resourceFolder)
{
    auto ocr = std::make_shared<OCRCaptureService>(*m_capturer, std::make_shared<TesseractTextRecognizer>(),
                                                   TextRecognitionAvailability::isVirtualMachine(),
                                                   m_selector.get(), m_windowCapturer.get());
    services.ocrCaptureService = ocr;
    services.bookOCRRecognizer = ocr;
    if (m_waylandWindows) {
        // Each native window stands for its program: the book's "process" is the window's own id, as the
        // window capturer lists it.
        WaylandToplevelWindows& windows = *m_waylandWindows;
        // X11 knows only XWayland's windows: a read from a native program is named as the compositor
        // lists it.
        installWaylandSourceApplications(services, windows, ownWaylandAppID());
        services.bookPageTurner = std::make_shared<BookPageTurnService>(BookPageTurnService::Operations{
            [&windows] { return windows.isConnected(); }, [] { return false; },
            [&windows]() -> std::optional<BookPageTurnService::FocusedWindow> {
                const auto front = windows.activatedToplevel();
                if (!front)
                    return std::nullopt;
                return BookPageTurnService::FocusedWindow{front->id, qint64(front->id), front->appID};
            },
            [&windows](quint32 windowID) { return windows.activate(windowID); },
            [&windows](std::uint32_t keysym) { return windows.postKeyPress(keysym); }});
        return installReadURL(services, resourceFolder);
    }
    // An XWayland client of a wlroots compositor names its reads by the compositor's list too, where our
    // windows go by their X class (Qt's, the application's name).
    if (m_namingWindows)
        installWaylandSourceApplications(services, *m_namingWindows, QCoreApplication::applicationName());
    // Otherwise keys reach the book only through an X server: X11, or XWayland for a book program running
    // there. Nothing more can be asked of the desktop.
    X11DesktopWindows& keys = *m_keys;
    services.bookPageTurner = std::make_shared<BookPageTurnService>(BookPageTurnService::Operations{
        [&keys] { return keys.isConnected(); }, [] { return false; },
        [&keys]() -> std::optional<BookPageTurnService::FocusedWindow> {
            const auto focused = keys.keyboardFocusWindow();
            if (!focused)
                return std::nullopt;
            return BookPageTurnService::FocusedWindow{focused->windowID, focused->processID,
                                                      focused->className};
        },
        [&keys](quint32 windowID) { return keys.raiseAndFocusWindow(windowID); },
        [&keys](std::uint32_t keysym) { return keys.postKeyPress(keysym); }});
    return installReadURL(services, resourceFolder);
}

std::optional<QString> CaptureDesktopServices::installReadURL(AppStateServices& services,
                                                              const QString& resourceFolder)
{
    const auto parser = ReadURLArticleLoader::bundledParserSource(AppResourceDirectory(resourceFolder));
    if (!parser.ok())
        return parser.error();
    services.readURLArticleLoader = std::make_shared<ReadURLArticleLoader>(
        ReadURLArticleLoader::webEnginePages(ProcessFacts::runsAsRoot()),
        [&loop = m_mainLoop](std::function<void()> onExpiry) {
            return std::make_unique<ExecutorReadURLDeadline>(loop, std::move(onExpiry));
        },
        *parser);
    return std::nullopt;
}

} // namespace vz
