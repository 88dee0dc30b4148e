#pragma once
// What the "Choose a Voice" browser draws and does, over the application state: the header and status
// line, the engine column, the voice pane's heading, Kokoro speed row, search field, rating and language
// menus, and the voice list with its rows. Every value is read afresh from the state (redrawn once per
// turn of the loop after any change); every action is an operation of the voice selection. The views
// keep only their own popover, hover and editing state. Main thread only.

#include "Vevozozu/voice-picker/detail/VoicePreviewRowListModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <memory>

namespace vz {

class AppState;
class EngineSpeedSettings;
class VoicePreviews;

class VoicePreviewBrowserModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(QString ratingRole READ ratingRole NOTIFY changed)
    Q_PROPERTY(bool canClose READ canClose CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QVariantList engines READ engines NOTIFY changed)
    Q_PROPERTY(QString engineLine READ engineLine NOTIFY changed)
    Q_PROPERTY(bool showsSpeed READ showsSpeed NOTIFY changed)
    Q_PROPERTY(QString speedLabel READ speedLabel NOTIFY changed)
    Q_PROPERTY(double speed READ speed NOTIFY changed)
    Q_PROPERTY(double speedMinimum READ speedMinimum CONSTANT)
    Q_PROPERTY(double speedMaximum READ speedMaximum CONSTANT)
    Q_PROPERTY(bool speedLocked READ speedLocked NOTIFY changed)
    Q_PROPERTY(QString speedHelp READ speedHelp NOTIFY changed)
    Q_PROPERTY(QString speedResetHelp READ speedResetHelp NOTIFY changed)
    Q_PROPERTY(QString speedResetAccessibilityLabel READ speedResetAccessibilityLabel NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QString ratingFilterTitle READ ratingFilterTitle NOTIFY changed)
    Q_PROPERTY(QVariantList ratingFilters READ ratingFilters NOTIFY ratingFiltersChanged)
    Q_PROPERTY(bool hasLanguageFilter READ hasLanguageFilter NOTIFY changed)
    Q_PROPERTY(QString languageSummary READ languageSummary NOTIFY changed)
    Q_PROPERTY(QVariantList languageQuickChoices READ languageQuickChoices NOTIFY languageChoicesChanged)
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY languageChoicesChanged)
    Q_PROPERTY(QObject* rows READ rows CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY changed)
    Q_PROPERTY(QStringList ratingChoices READ ratingChoices CONSTANT)
    Q_PROPERTY(QStringList ratingExplanations READ ratingExplanations CONSTANT)

public:
    // dismiss is the browser's close action (after a successful selection too); none leaves it open.
    // previews play the rows' clips and tell their states, over the same state.
    VoicePreviewBrowserModel(AppState& state, std::shared_ptr<VoicePreviews> previews,
                             std::function<void()> dismiss, QObject* parent = nullptr);

    QString theme() const;
    QString ratingRole() const;
    bool canClose() const { return bool(m_dismiss); }
    QString status() const;
    QVariantList engines() const;
    QString engineLine() const;
    bool showsSpeed() const;
    QString speedLabel() const;
    double speed() const;
    double speedMinimum() const;
    double speedMaximum() const;
    bool speedLocked() const;
    QString speedHelp() const;
    QString speedResetHelp() const;
    QString speedResetAccessibilityLabel() const;
    QString searchText() const;
    void setSearchText(const QString& text);
    QString ratingFilterTitle() const;
    QVariantList ratingFilters() const;
    bool hasLanguageFilter() const;
    QString languageSummary() const;
    QVariantList languageQuickChoices() const;
    QVariantList languageOptions() const;
    VoicePreviewRowListModel* rows() { return &m_rows; }
    QString emptyTitle() const;
    QString emptyDescription() const;
    QStringList ratingChoices() const;
    QStringList ratingExplanations() const;

    Q_INVOKABLE void close();
    Q_INVOKABLE void browseEngine(const QString& backendID);
    Q_INVOKABLE void chooseRatingFilter(int index);
    Q_INVOKABLE void toggleLanguage(const QString& code);
    Q_INVOKABLE void selectEnglishOnly();
    Q_INVOKABLE void selectAllLanguages();
    // Both return the stored speed, which the slider takes whatever happened.
    Q_INVOKABLE double applySpeed(double speed);
    Q_INVOKABLE double resetSpeed();
    Q_INVOKABLE QString formattedSpeed(double speed) const;

    Q_INVOKABLE void preview(const QString& rowID);
    Q_INVOKABLE void regenerate(const QString& rowID);
    Q_INVOKABLE bool select(const QString& rowID);
    Q_INVOKABLE void setRating(const QString& rowID, int ratingIndex);
    // Empty when saved, else why not (also in the status line).
    Q_INVOKABLE QString updateSpokenName(const QString& rowID, const QString& name);
    Q_INVOKABLE void resetSpokenName(const QString& rowID);
    // The details popover's texts of a row, as it is now.
    Q_INVOKABLE QVariantMap details(const QString& rowID) const;
    Q_INVOKABLE void copyDetails(const QString& rowID) const;

    // Rebuilds the rows now rather than on the next turn.
    void refresh();

signals:
    void changed();
    // Each only when its list would show something else: the menus build every entry anew on it.
    void ratingFiltersChanged();
    void languageChoicesChanged();

private slots:
    void scheduleRefresh();

private:
    const VoicePreviewBrowserRow* row(const QString& rowID) const;

    QPointer<AppState> m_state;
    // The speed control's owner; it outlives a state that goes first.
    std::shared_ptr<EngineSpeedSettings> m_speeds;
    std::shared_ptr<VoicePreviews> m_previews;
    std::function<void()> m_dismiss;
    VoicePreviewRowListModel m_rows;
    // The lists as their last change signals gave them.
    QVariantList m_shownRatingFilters, m_shownLanguageChoices;
    bool m_refreshScheduled = false;
};

} // namespace vz
