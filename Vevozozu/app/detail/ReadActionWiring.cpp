/*
 * Copies service handles out of the state's AppStateServices into the dependency bundles that the
 * read actions are built from. The pipeline's bundle is nested inside the read actions' bundle, so
 * both draw on the same services.
 */
#include "Vevozozu/app/detail/ReadActionWiring.h"

namespace vz {

SpeechTextPipeline::Dependencies speechTextPipelineDependencies(const AppStateServices& services)
{
    SpeechTextPipeline::Dependencies d;
    d.selectionCapture = services.selectionCaptureService;
    d.sourceApplications = services.sourceApplicationResolver;
    d.appIdentity = services.appIdentityDiagnostics;
    d.permissionGuidance = services.permissionGuidancePresenter;
    d.normalizer = services.speechTextNormalizer;
    d.readerHelperEngine = services.readerHelperEngine;
    return d;
}

ReadActions::Dependencies readActionDependencies(const AppStateServices& services,
                                                 std::shared_ptr<ReadNowStarting> readStart)
{
    // Filled by position: the order here has to follow the member order of
    // ReadActions::Dependencies. Only readStart is moved, being this function's own copy.
    return {std::move(readStart),          speechTextPipelineDependencies(services),
            services.privacyAccess,        services.menuBarActionFeedbackPresenter,
            services.readURLArticleLoader, services.ocrCaptureService};
}

} // namespace vz
