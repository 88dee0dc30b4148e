#pragma once
// The nine steps of Welcome & Setup in the order of the walk, and the header above each page: its phase,
// its place inside the phase and whether it asks for a choice. The index of a step in allCases is what
// the controller stores.

#include "Vevozozu/app-state/records/RawValues.h"

#include <QString>
#include <array>
#include <optional>

namespace vz {

enum class OnboardingStep {
    welcome,
    menuBar,
    playlist,
    setupTransition,
    shortcut,
    playerSizes,
    voice,
    theme,
    ready
};
template <> struct RawValues<OnboardingStep> {
    using E = OnboardingStep;
    static constexpr RawValueList<E, 9> names{
        {VZ_RAW_CASE(E, welcome), VZ_RAW_CASE(E, menuBar), VZ_RAW_CASE(E, playlist),
         VZ_RAW_CASE(E, setupTransition), VZ_RAW_CASE(E, shortcut), VZ_RAW_CASE(E, playerSizes),
         VZ_RAW_CASE(E, voice), VZ_RAW_CASE(E, theme), VZ_RAW_CASE(E, ready)}};
};

enum class OnboardingPhase { learn, transition, setup, start };
enum class OnboardingExpectation { noSetup, recommended, optional };

struct OnboardingPhaseHeader {
    OnboardingPhase phase = OnboardingPhase::learn;
    // 1-based place inside the phase and the phase's size; absent for the transition and start steps.
    std::optional<int> position;
    std::optional<int> count;
    std::optional<OnboardingExpectation> expectation;

    // "SET UP · 3 OF 4"; the phase word alone without a position.
    QString label() const;
    bool operator==(const OnboardingPhaseHeader&) const = default;
};

namespace OnboardingSteps {

inline constexpr std::array allCases{
    OnboardingStep::welcome,         OnboardingStep::menuBar,  OnboardingStep::playlist,
    OnboardingStep::setupTransition, OnboardingStep::shortcut, OnboardingStep::playerSizes,
    OnboardingStep::voice,           OnboardingStep::theme,    OnboardingStep::ready};
inline constexpr int count = int(allCases.size());
inline constexpr int lastIndex = count - 1;

constexpr int index(OnboardingStep step)
{
    return int(step);
}
OnboardingPhaseHeader phaseHeader(OnboardingStep step);
// "LEARN", "NEXT · SET UP", "SET UP", "START".
QString phaseWord(OnboardingPhase phase);
// The badge's wording of an expectation: "NO SETUP ON THIS SCREEN", "RECOMMENDED", "OPTIONAL".
QString expectationText(OnboardingExpectation expectation);

} // namespace OnboardingSteps
} // namespace vz
