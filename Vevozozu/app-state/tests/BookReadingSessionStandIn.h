#pragma once
// A Book reading session for tests that only read its phase: its controls change nothing unless a test
// overrides them.

#include "Vevozozu/app-state/records/BookReadingRecords.h"

namespace vz::test {

class BookReadingSessionStandIn : public BookReadingSessionControlling {
public:
    void start() override {}
    void pause() override {}
    void resume() override {}
    void stop() override {}
    void regionPlaybackFinished(const QUuid&) override {}
    void regionPlaybackFailed(const QUuid&) override {}
};

} // namespace vz::test
