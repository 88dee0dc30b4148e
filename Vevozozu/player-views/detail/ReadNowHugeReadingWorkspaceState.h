#pragma once
// What the large reading view compares to decide whether to redraw: the request's content (never the request
// object itself) and the stop confirmation's fields.

#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"

#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

struct ReadNowHugeReadingWorkspaceState {
    // The comparable parts of a request; the reading request holds no more than its identity here.
    struct RequestContent {
        QUuid presentationID;
        TextInspectionPanelSource source = TextInspectionPanelSource::readNow;
        bool operator==(const RequestContent&) const = default;
    };

    TextInspectionPanelRequestHandle request;
    bool isShowingStopConfirmation = false;
    QString stopConfirmationTitle;
    QString stopConfirmationMessage;
    std::optional<RequestContent> requestContent;

    explicit ReadNowHugeReadingWorkspaceState(const ReadNowOverlayPresentationState& state)
        : request(state.readNowOverlayReadingRequest),
          isShowingStopConfirmation(state.isShowingStopConfirmation),
          stopConfirmationTitle(state.stopConfirmationTitle),
          stopConfirmationMessage(state.stopConfirmationMessage)
    {
        if (request)
            requestContent = RequestContent{request->presentationID, request->snapshot.source};
    }

    // A new request object with the same content is no change.
    bool operator==(const ReadNowHugeReadingWorkspaceState& other) const
    {
        return requestContent == other.requestContent &&
               isShowingStopConfirmation == other.isShowingStopConfirmation &&
               stopConfirmationTitle == other.stopConfirmationTitle &&
               stopConfirmationMessage == other.stopConfirmationMessage;
    }
};

} // namespace vz
