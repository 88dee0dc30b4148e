#pragma once
// What the state needs of a text-inspection request (the large reading view's content): which read it
// shows and its presentation identity. The requests themselves belong to text inspection.

#include <QUuid>

namespace vz {

enum class TextInspectionSnapshotSource { readNow, history, queue };

class TextInspectionPanelRequest {
public:
    virtual ~TextInspectionPanelRequest() = default;
    virtual TextInspectionSnapshotSource snapshotSource() const = 0;
    virtual QUuid presentationID() const = 0;
};

// Text inspection's cached projection of the live queue; the state only keeps it.
class LiveTextInspectionProjectionCache;

} // namespace vz
