#include "Vevozozu/onboarding/detail/OnboardingPageTexts.h"

#include "Vevozozu/onboarding/PermissionGuidance.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

QString productName()
{
    return QString(ProductIdentity::displayName);
}

} // namespace

namespace OnboardingPageTexts {

QString title(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return QStringLiteral("Your desktop, read aloud");
    case OnboardingStep::menuBar:
        return productName() + QStringLiteral(" stays in the tray");
    case OnboardingStep::playlist:
        return QStringLiteral("Your Playlist is the reading workspace");
    case OnboardingStep::setupTransition:
        return QStringLiteral("Now make it yours");
    case OnboardingStep::shortcut:
        return QStringLiteral("Choose your Read Selection shortcut");
    case OnboardingStep::playerSizes:
        return QStringLiteral("Pick the player that fits the moment");
    case OnboardingStep::voice:
        return QStringLiteral("Find a voice you like");
    case OnboardingStep::theme:
        return QStringLiteral("Choose a look\u2014or keep this one");
    case OnboardingStep::ready:
        return QStringLiteral("Select. Shortcut. Listen.");
    }
    return {};
}

QString detail(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return QStringLiteral(
            "Select text anywhere, start reading with one shortcut, and keep every read in a "
            "local Playlist.");
    case OnboardingStep::menuBar:
        return QStringLiteral("Closing a player or workspace window does not quit the app. The tray icon is "
                              "your reliable route back.");
    case OnboardingStep::playlist:
        return QStringLiteral("Every submitted read is appended locally and remains after playback, closing "
                              "windows, and relaunching ") +
               productName() + u'.';
    case OnboardingStep::setupTransition:
        return QStringLiteral("The next four screens are interactive and let you make real choices in ") +
               productName() + u'.';
    case OnboardingStep::shortcut:
        return QStringLiteral("Use the controls below to set the shortcut ") + productName() +
               QStringLiteral(" will save.");
    case OnboardingStep::playerSizes:
        return QStringLiteral("Choose a saved default below, or keep the current one. You can switch sizes "
                              "from the player at any time.");
    case OnboardingStep::theme:
        return QStringLiteral("Choose a saved theme below, or keep the current one. More appearance controls "
                              "live in Settings under the tray icon.");
    case OnboardingStep::voice:
    case OnboardingStep::ready:
        break;
    }
    return {};
}

QList<OnboardingCaption> welcomeConcepts()
{
    return {{QStringLiteral("selection.pin.in.out"), QStringLiteral("Capture"),
             QStringLiteral("Select text in any app")},
            {QStringLiteral("speaker.wave.2.fill"), QStringLiteral("Listen"),
             QStringLiteral("Your chosen player appears")},
            {QStringLiteral("list.bullet"), QStringLiteral("Playlist"),
             QStringLiteral("Every read stays in order")}};
}

QList<OnboardingPlaylistSample> playlistSamples()
{
    return {{QStringLiteral("speaker.wave.2.fill"), QStringLiteral("A guide to better focus"),
             QStringLiteral("Playing"), QStringLiteral("3:12")},
            {QStringLiteral("play.fill"), QStringLiteral("Notes from this morning"),
             QStringLiteral("Up Next"), QStringLiteral("1:08")},
            {QStringLiteral("play.fill"), QStringLiteral("Article saved for later"), QStringLiteral("Later"),
             QStringLiteral("6:44")}};
}

QList<OnboardingCaption> playlistNotes()
{
    return {
        {QStringLiteral("playpause.fill"), QStringLiteral("Move through a read"),
         QStringLiteral("Play or pause, seek, move to the previous or next Playlist item, stop, or select a "
                        "row to continue from it.")},
        {QStringLiteral("text.badge.plus"), QStringLiteral("Choose during an active read"),
         QStringLiteral("New text can Add to Playlist, Play Now, or Cancel\u2014so it never replaces what "
                        "you are hearing by surprise.")}};
}

QList<OnboardingCaption> shortcutNotes(const PermissionGuidance& guidance)
{
    const QString asks = u' ' + productName() + QStringLiteral(" asks only when you use it.");
    const QString capture =
        guidance.session() == DesktopSessionType::wayland
            ? QStringLiteral("Your desktop's screenshot portal will ask you to allow the capture.") + asks
            : QStringLiteral("An X11 session needs no screen capture permission. ") + productName() +
                  QStringLiteral(" captures only the region you drag.");
    return {
        {QStringLiteral("hand.raised"), QStringLiteral("First Read Selection"),
         QStringLiteral("Reading another app's selection needs your desktop's accessibility bus.") + asks},
        {QStringLiteral("rectangle.dashed.badge.record"), QStringLiteral("First OCR Capture"), capture}};
}

QString shortcutPageTitle(bool globalShortcutsWork)
{
    return globalShortcutsWork ? title(OnboardingStep::shortcut)
                               : QStringLiteral("Read Selection from a key");
}

QString shortcutPageDetail(bool globalShortcutsWork)
{
    if (globalShortcutsWork)
        return detail(OnboardingStep::shortcut);
    return QStringLiteral("This desktop gives apps no global shortcuts, so a key for Read Selection is "
                          "bound in the desktop\u2019s own configuration, to the command below.");
}

QString readSelectionPanelDetail(bool globalShortcutsWork)
{
    if (globalShortcutsWork)
        return QStringLiteral("Select text in another app, then press this shortcut to read it aloud.");
    return QStringLiteral("Select text in another app, then press the key you bound to the Read Selection "
                          "command, or choose Read Selection in the tray icon\u2019s menu.");
}

QList<OnboardingCaption> readyNotes(const PermissionGuidance& guidance)
{
    return {{QStringLiteral("hand.raised.fill"),
             PermissionGuidance::inputAccessSettingsName() +
                 QStringLiteral(", when you first use Read Selection"),
             guidance.purpose(PermissionGuidanceKind::readSelection)},
            {QStringLiteral("rectangle.dashed.badge.record"),
             QStringLiteral("Screen capture, only for OCR or Book / Document capture"),
             guidance.purpose(PermissionGuidanceKind::ocrCapture)}};
}

QList<OnboardingPlayerSizeChoice> playerSizeChoices()
{
    QList<OnboardingPlayerSizeChoice> choices;
    for (ReadNowOverlayDefaultSize size :
         {ReadNowOverlayDefaultSize::hugeReading, ReadNowOverlayDefaultSize::miniStrip,
          ReadNowOverlayDefaultSize::iconPill})
        choices.append({size, playerSizeLabel(size), playerSizeDescription(size)});
    return choices;
}

QString playerSizeLabel(ReadNowOverlayDefaultSize size)
{
    return vz::title(size);
}

QString playerSizeDescription(ReadNowOverlayDefaultSize size)
{
    switch (size) {
    case ReadNowOverlayDefaultSize::hugeReading:
        return QStringLiteral(
            "Diva Vazovud View keeps the full text and Playlist visible\u2014best for reading "
            "along and longer sessions.");
    case ReadNowOverlayDefaultSize::miniStrip:
        return QStringLiteral("Mini Strip stays above other apps with text, progress, and transport "
                              "controls\u2014the balanced default.");
    case ReadNowOverlayDefaultSize::iconPill:
        return QStringLiteral("Icon Pill is the smallest always-on-top playback surface\u2014best for screen "
                              "space and low interruption.");
    }
    return {};
}

QString playerSizePreviewDescription(ReadNowOverlayDefaultSize size)
{
    return QStringLiteral("A live preview of the selected ") + playerSizeLabel(size) +
           QStringLiteral(" player. The player controls shown in the preview are illustrative.");
}

QList<OnboardingControlLegend> controlLegend(bool desktopMinimizesWindows)
{
    QList<OnboardingControlLegend> rows{
        {{QStringLiteral("arrow.down.right.and.arrow.up.left"),
          QStringLiteral("arrow.up.left.and.arrow.down.right")},
         QStringLiteral("Smaller and Bigger"),
         QStringLiteral("Move one step between Icon Pill, Mini Strip, and Diva Vazovud View.")}};
    // A tiling compositor minimises no window: Minimize leaves the player as its Icon Pill there.
    if (!desktopMinimizesWindows) {
        rows.append(
            {{QStringLiteral("minus")},
             QStringLiteral("Minimize"),
             QStringLiteral("This desktop does not minimize windows, so Minimize shrinks the player to "
                            "its Icon Pill without pausing or changing playback.")});
        return rows;
    }
    rows.append({{QStringLiteral("minus")},
                 QStringLiteral("Minimize"),
                 QStringLiteral("Moves the player completely out of the way without pausing or changing "
                                "playback.")});
    rows.append({{QStringLiteral("macwindow.on.rectangle")},
                 QStringLiteral("Bring it back from your apps"),
                 onboardingDockRestoreHint()});
    return rows;
}

QString voicePageDetail(const QString& engineDisplayName, bool playsTestTones)
{
    QString detail = QStringLiteral("Preview or select a voice from ") + engineDisplayName +
                     QStringLiteral(" below. Continuing keeps your current voice.");
    if (playsTestTones)
        detail += QStringLiteral(" Until the Kokoro voice is installed, previews and reads play soft test "
                                 "tones instead of speech.");
    return detail;
}

} // namespace OnboardingPageTexts

QString onboardingDockRestoreHint()
{
    static const QString hint =
        QStringLiteral("Start ") + productName() +
        QStringLiteral(" again from your applications to restore the same player at its "
                       "previous size and position.");
    return hint;
}

} // namespace vz
