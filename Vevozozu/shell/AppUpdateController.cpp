#include "Vevozozu/shell/AppUpdateController.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vz {

void AppUpdateEngine::notifyChanged()
{
    if (!m_onChange || !QCoreApplication::instance())
        return;
    // Whatever thread the change came from, the controller reads on the main thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [action = m_onChange] { action(); }, Qt::QueuedConnection);
}

AppUpdateController::AppUpdateController(std::unique_ptr<AppUpdateEngine> engine, QObject* parent)
    : QObject(parent), m_engine(std::move(engine)), m_self(std::make_shared<AppUpdateController*>(this))
{
}

AppUpdateController::~AppUpdateController()
{
    *m_self = nullptr;
}

void AppUpdateController::start()
{
    if (!m_engine || m_hasStarted)
        return;
    m_hasStarted = true;
    std::weak_ptr<AppUpdateController*> weak = m_self;
    m_engine->setOnChange([weak] {
        if (auto self = weak.lock(); self && *self)
            (*self)->refreshFromUpdater();
    });
    m_engine->startUpdater();
    refreshFromUpdater();
}

void AppUpdateController::refreshFromUpdater()
{
    if (!m_engine)
        return;
    if (const bool can = m_engine->canCheckForUpdates(); can != m_canCheckForUpdates) {
        m_canCheckForUpdates = can;
        emit canCheckForUpdatesChanged();
    }
    if (const bool automatic = m_engine->automaticallyChecksForUpdates();
        automatic != m_automaticallyChecksForUpdates) {
        m_automaticallyChecksForUpdates = automatic;
        emit automaticallyChecksForUpdatesChanged();
    }
    if (const auto date = m_engine->lastUpdateCheckDate(); date != m_lastUpdateCheckDate) {
        m_lastUpdateCheckDate = date;
        emit lastUpdateCheckDateChanged();
    }
}

void AppUpdateController::checkForUpdates()
{
    if (!m_canCheckForUpdates || !m_engine)
        return;
    m_engine->checkForUpdates();
}

void AppUpdateController::setAutomaticallyChecksForUpdates(bool enabled)
{
    if (!m_engine)
        return;
    m_engine->setAutomaticallyChecksForUpdates(enabled);
    refreshFromUpdater();
}

} // namespace vz
