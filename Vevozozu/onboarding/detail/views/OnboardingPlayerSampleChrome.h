#pragma once
// The root view's data for a sample player, so a preview can draw the real icon pill over the inert
// sample read: set `player` (the sample's view model), bind the pill to `chrome`.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vz {

class ReadNowPlayerViewModel;

class OnboardingPlayerSampleChrome : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* player READ player WRITE setPlayer NOTIFY chromeChanged)
    Q_PROPERTY(QObject* chrome READ chrome NOTIFY chromeChanged)

public:
    explicit OnboardingPlayerSampleChrome(QObject* parent = nullptr) : QObject(parent) {}

    QObject* player() const;
    void setPlayer(QObject* player);
    QObject* chrome() const { return m_chrome; }

signals:
    void chromeChanged();

private:
    QPointer<ReadNowPlayerViewModel> m_player;
    QPointer<QObject> m_chrome;
};

} // namespace vz
