#pragma once
// The one QML engine every window of the running application loads its views into, with the desktop's
// appearance the player themes follow (its colour scheme and compositing manager). Made after the
// application object and before any window; it goes after all of them.

#include <QQmlEngine>
#include <memory>

namespace vz {

class DesktopCompositing;
class ReadNowSystemAppearance;
class SystemColorScheme;

class ApplicationViews {
public:
    ApplicationViews();
    ~ApplicationViews();
    ApplicationViews(const ApplicationViews&) = delete;
    ApplicationViews& operator=(const ApplicationViews&) = delete;

    QQmlEngine& engine() { return *m_engine; }
    ReadNowSystemAppearance& appearance() { return *m_appearance; }
    SystemColorScheme& colorScheme() { return *m_colorScheme; }
    DesktopCompositing& compositing() { return *m_compositing; }

private:
    std::unique_ptr<SystemColorScheme> m_colorScheme;
    std::unique_ptr<DesktopCompositing> m_compositing;
    std::unique_ptr<ReadNowSystemAppearance> m_appearance;
    std::unique_ptr<QQmlEngine> m_engine;
};

} // namespace vz
