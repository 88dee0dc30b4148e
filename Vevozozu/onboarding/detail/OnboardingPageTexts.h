#pragma once
// The words of the Welcome & Setup pages that carry the product's name, follow the user's choices or are
// handed to the page components as lists: page titles and details, the welcome concepts, the sample
// Playlist, the notes, the player sizes with the controls legend, and the ready page's shortcut
// sentence. The fixed labels of the components themselves live in their views.

#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/onboarding/detail/OnboardingStep.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vz {

class PermissionGuidance;

// A symbol with a title and a line under it: the welcome concepts and the notes.
struct OnboardingCaption {
    QString symbolName;
    QString title;
    QString detail;
    bool operator==(const OnboardingCaption&) const = default;
};

struct OnboardingPlaylistSample {
    QString symbolName;
    QString title;
    QString status;
    QString duration;
    bool operator==(const OnboardingPlaylistSample&) const = default;
};

struct OnboardingControlLegend {
    QStringList symbols;
    QString title;
    QString detail;
    bool operator==(const OnboardingControlLegend&) const = default;
};

struct OnboardingPlayerSizeChoice {
    ReadNowOverlayDefaultSize size;
    QString label;
    QString description;
};

namespace OnboardingPageTexts {

// The frame's title and detail of each step; the voice and ready pages' details depend on the state and
// come from their own functions below.
QString title(OnboardingStep step);
QString detail(OnboardingStep step);

QList<OnboardingCaption> welcomeConcepts();
QList<OnboardingPlaylistSample> playlistSamples();
QList<OnboardingCaption> playlistNotes();
QList<OnboardingCaption> shortcutNotes(const PermissionGuidance& guidance);
QList<OnboardingCaption> readyNotes(const PermissionGuidance& guidance);

QList<OnboardingPlayerSizeChoice> playerSizeChoices();
QString playerSizeLabel(ReadNowOverlayDefaultSize size);
QString playerSizeDescription(ReadNowOverlayDefaultSize size);
QString playerSizePreviewDescription(ReadNowOverlayDefaultSize size);
// The player's controls as the player-size page explains them, for a desktop that minimises windows or not.
QList<OnboardingControlLegend> controlLegend(bool desktopMinimizesWindows = true);

// With the Kokoro voice not installed the engine's voices play test tones, which the page says apart
// from the engine's name.
QString voicePageDetail(const QString& engineDisplayName, bool playsTestTones = false);
// The shortcut page's frame detail and its Read Selection panel: a shortcut to set where the desktop
// delivers one, else the command to bind in the desktop's own configuration.
QString shortcutPageTitle(bool globalShortcutsWork);
QString shortcutPageDetail(bool globalShortcutsWork);
QString readSelectionPanelDetail(bool globalShortcutsWork);

} // namespace OnboardingPageTexts

// How to get the player back after minimising it.
QString onboardingDockRestoreHint();

} // namespace vz
