#include "Vevozozu/onboarding/detail/OnboardingStep.h"

namespace vz {

namespace {

// The separator of the header texts: a middle dot with a space on each side.
const QString separator = QStringLiteral(" \u00B7 ");

} // namespace

QString OnboardingPhaseHeader::label() const
{
    QString text = OnboardingSteps::phaseWord(phase);
    if (position && count)
        text += separator + QString::number(*position) + QStringLiteral(" OF ") + QString::number(*count);
    return text;
}

namespace OnboardingSteps {

OnboardingPhaseHeader phaseHeader(OnboardingStep step)
{
    using P = OnboardingPhase;
    using X = OnboardingExpectation;
    switch (step) {
    case OnboardingStep::welcome:
        return {P::learn, 1, 3, X::noSetup};
    case OnboardingStep::menuBar:
        return {P::learn, 2, 3, X::noSetup};
    case OnboardingStep::playlist:
        return {P::learn, 3, 3, X::noSetup};
    case OnboardingStep::setupTransition:
        return {P::transition, std::nullopt, std::nullopt, std::nullopt};
    case OnboardingStep::shortcut:
        return {P::setup, 1, 4, X::recommended};
    case OnboardingStep::playerSizes:
        return {P::setup, 2, 4, X::optional};
    case OnboardingStep::voice:
        return {P::setup, 3, 4, X::optional};
    case OnboardingStep::theme:
        return {P::setup, 4, 4, X::optional};
    case OnboardingStep::ready:
        return {P::start, std::nullopt, std::nullopt, std::nullopt};
    }
    return {};
}

QString phaseWord(OnboardingPhase phase)
{
    switch (phase) {
    case OnboardingPhase::learn:
        return QStringLiteral("LEARN");
    case OnboardingPhase::transition:
        return QStringLiteral("NEXT") + separator + QStringLiteral("SET UP");
    case OnboardingPhase::setup:
        return QStringLiteral("SET UP");
    case OnboardingPhase::start:
        return QStringLiteral("START");
    }
    return {};
}

QString expectationText(OnboardingExpectation expectation)
{
    switch (expectation) {
    case OnboardingExpectation::noSetup:
        return QStringLiteral("NO SETUP ON THIS SCREEN");
    case OnboardingExpectation::recommended:
        return QStringLiteral("RECOMMENDED");
    case OnboardingExpectation::optional:
        return QStringLiteral("OPTIONAL");
    }
    return {};
}

} // namespace OnboardingSteps
} // namespace vz
