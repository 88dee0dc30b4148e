#pragma once
// Small records of the settings window, the text views and the Draft Reader that the state holds.

#include <QString>
#include <QUrl>
#include <array>
#include <optional>

namespace vz {

// The sections of the settings window, in sidebar order; their titles and icons belong to the settings.
enum class SettingsSection {
    theme,
    readNowBar,
    menuBar,
    playbackAndStorage,
    shortcuts,
    textProcessing,
    privacyAndPermissions,
    supportAndAdvanced,
    uninstall
};

// Text size of the reading views, stored as its point size.
enum class TextInspectionReadingTextSize { pt12, pt14, pt16, pt18, pt20, pt24, pt28, pt34, pt41, pt48 };
inline constexpr std::array<std::pair<TextInspectionReadingTextSize, int>, 10>
    textInspectionReadingTextSizePoints{{
        {TextInspectionReadingTextSize::pt12, 12},
        {TextInspectionReadingTextSize::pt14, 14},
        {TextInspectionReadingTextSize::pt16, 16},
        {TextInspectionReadingTextSize::pt18, 18},
        {TextInspectionReadingTextSize::pt20, 20},
        {TextInspectionReadingTextSize::pt24, 24},
        {TextInspectionReadingTextSize::pt28, 28},
        {TextInspectionReadingTextSize::pt34, 34},
        {TextInspectionReadingTextSize::pt41, 41},
        {TextInspectionReadingTextSize::pt48, 48},
    }};
int pointSize(TextInspectionReadingTextSize size);
// Only the listed sizes; any other number gives nothing.
std::optional<TextInspectionReadingTextSize> readingTextSizeForPoints(double points);

// A saved draft: a text file in the Draft Reader folder, titled by its name without the extension.
struct DraftReaderDraft {
    QUrl url; // standardized when it comes from the store
    QString title;
    // The file's path, the key by which the state and the lists name the draft.
    QString id() const { return url.toLocalFile(); }
    bool operator==(const DraftReaderDraft&) const = default;
};

// new_ is the new, unsaved draft ("new" is taken by the language).
enum class DraftReaderSource { preset, saved, new_, imported };

} // namespace vz
