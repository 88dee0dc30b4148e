#pragma once

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/services/NoService.h"
#include "platform/async/Task.h"
#include "shared-identity/Result.h"

#include <QString>

namespace vz {

using ReadURLArticleResult = Result<ReadURLArticle, ReadURLArticleFailure>;
// Loads one web article at a time: a new load or a cancel ends the one in progress with `cancelled`.
class ReadURLArticleLoading {
public:
    virtual ~ReadURLArticleLoading() = default;
    virtual Task<ReadURLArticleResult> loadArticle(QString address) = 0;
    virtual void cancelActiveRequest() = 0;
};

template <> class NoService<ReadURLArticleLoading> final : public ReadURLArticleLoading {
public:
    Task<ReadURLArticleResult> loadArticle(QString) override
    {
        co_return fail(ReadURLArticleFailure::navigationFailed);
    }
    void cancelActiveRequest() override {}
};

} // namespace vz
