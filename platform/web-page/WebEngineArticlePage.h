#pragma once
// The article page on Qt WebEngine: an off-the-record profile of its own (no cookies, cache or storage
// survive it, none of the user's are seen), JavaScript on, media only after a user action, no view.

#include "platform/web-page/ArticlePageLoader.h"

#include <QList>
#include <QSslCertificate>

#include <memory>

namespace vz {

class WebEngineArticlePage final : public ArticlePageLoader {
public:
    struct Options {
        // Test servers only: a self-signed certificate this page trusts besides the system's. Production
        // leaves it empty, so certificate errors are refused.
        QList<QSslCertificate> extraTrustedCertificates;
    };

    explicit WebEngineArticlePage(Options options = {});
    ~WebEngineArticlePage() override;

    void setHandlers(Handlers handlers) override;
    void load(const QUrl& url) override;
    void evaluate(const QString& script, const QString& worldName,
                  std::function<void(ScriptOutcome)> completion) override;
    void stop() override;

    // What the process must do before the application object exists (shared GL contexts).
    static void prepareApplication();
    // The script world id that a world name stands for, the same for the same name.
    static quint32 worldID(const QString& worldName);

    class Page;

private:
    std::unique_ptr<Page> m_page;
};

} // namespace vz
