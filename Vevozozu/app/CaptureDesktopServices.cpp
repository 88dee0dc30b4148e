/*
 * Connects screen capture, text recognition and web article loading to the services the app state
 * uses. The constructor makes the capturers and the region selector once, and install() then
 * shares them with the recognition service through plain pointers, so this object has to outlive
 * the services it fills.
 */
#include "Vevozozu/app/CaptureDesktopServices.h"

#include "Vevozozu/ocr-capture/OCRCaptureService.h"
#include "Vevozozu/ocr-capture/OCRRegionSelector.h"
#include "Vevozozu/runtime-lifecycle/AppResourceLocation.h"
#include "Vevozozu/web-article/ReadURLArticleLoader.h"
#include "platform/core/ProcessFacts.h"
#include "platform/screen-capture/PortalScreenCapturer.h"
#include "platform/screen-capture/WindowCapturer.h"
#include "platform/text-recognition/TextRecognizer.h"
#include "platform/web-page/WebEngineArticlePage.h"
#include "platform/windowing/DesktopCompositing.h"

namespace vz {

void CaptureDesktopServices::prepareApplication()
{
    WebEngineArticlePage::prepareApplication();
}

CaptureDesktopServices::CaptureDesktopServices(Executor& mainLoop)
    : m_mainLoop(mainLoop), m_capturer(makeSessionScreenCapturer()),
      m_windowCapturer(std::make_unique<X11WindowCapturer>()),
      m_compositing(std::make_unique<X11DesktopCompositing>())
{
    // The selector gets the capturer and the compositing check as borrowed pointers. The check
    // runs when it is called, so a compositor that starts or stops later is noticed.
    OCRSelectionStills stills{m_capturer.get(),
                              [compositing = m_compositing.get()] { return !compositing->isComposited(); }};
    m_selector = std::make_unique<OCRRegionSelector>(m_engine, mainLoop, std::move(stills));
}

CaptureDesktopServices::~CaptureDesktopServices() = default;

// Returns nothing on success and the parser's error text otherwise. The two recognition slots,
// which share one object, are filled before the parser is looked up, so a failure there leaves
// only the article loader unset.
std::optional<QString> CaptureDesktopServices::install(AppStateServices& services,
                                                       const QString& resourceFolder)
{
    // Nothing tells a virtual machine apart here, so recognition failures keep the plain wording.
    auto ocr = std::make_shared<OCRCaptureService>(*m_capturer, std::make_shared<TesseractTextRecognizer>(),
                                                   false, m_selector.get(), m_windowCapturer.get());
    services.ocrCaptureService = ocr;
    services.bookOCRRecognizer = ocr;

    const auto parser = ReadURLArticleLoader::bundledParserSource(AppResourceDirectory(resourceFolder));
    if (!parser.ok())
        return parser.error();
    services.readURLArticleLoader = std::make_shared<ReadURLArticleLoader>(
        ReadURLArticleLoader::webEnginePages(ProcessFacts::runsAsRoot()),
        [&loop = m_mainLoop](std::function<void()> onExpiry) {
            // The deadline is made on the main loop's executor, which therefore has to outlive the
            // loader.
            return std::make_unique<ExecutorReadURLDeadline>(loop, std::move(onExpiry));
        },
        *parser);
    return std::nullopt;
}

} // namespace vz
