#pragma once
// The Welcome & Setup window: "Welcome to Vevozozu", 960 × 700 with a minimum of 900 × 620, centred,
// made on first use and kept for the life of the process. Closing it only hides it and tells the
// progress nothing.

#include "Vevozozu/onboarding/views/OnboardingWindowModel.h"

#include <QQuickView>
#include <memory>

class QQmlEngine;

namespace vz {

class PlayerLook;

class OnboardingWindowController {
public:
    OnboardingWindowController(QQmlEngine& engine, OnboardingWindowModel::Dependencies dependencies);
    ~OnboardingWindowController();

    QQuickView* window() const { return m_window.get(); }
    OnboardingWindowModel& model() const { return *m_model; }
    // Shown, raised and given focus; false when the view did not load.
    bool present();
    void close();
    bool isVisible() const { return m_window->isVisible(); }

    static QString windowTitle();
    static constexpr QSize contentSize{960, 700};
    // A third of a tiling desktop's screen: below the width the pages were made for they scroll sideways.
    static constexpr QSize minimumContentSize{480, 560};

private:
    std::unique_ptr<OnboardingWindowModel> m_model;
    std::unique_ptr<QQuickView> m_window;
};

// Makes the Welcome & Setup views and the getting-started page usable in an engine that already has the
// player's views: the module, the symbols, the status icon and the player look the samples follow.
void installOnboardingViews(QQmlEngine& engine, PlayerLook* look);

} // namespace vz
