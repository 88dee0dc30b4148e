#pragma once
// The inert sample player shown wherever the player is shown as an example: a fixed paused read drawn with
// the user's current look (or a theme of the caller's choosing). Nothing it shows reacts to clicks.

#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace vz {

class PlayerLook;

enum class ReadNowBarStaticPreviewStyle { settings, thumbnail, solid };

// The look settings the sample follows.
struct ReadNowPreviewLook {
    ReadNowBarTheme theme = readNowBarTheme::defaultTheme;
    bool informationExpanded = false;
    double barBackgroundOpacity = 1;
    ReadNowOverlayBarOutlineStyle outlineStyle = ReadNowOverlayBarOutlineStyle::standard;
    ReadNowOuterStyle outerStyle = ReadNowOuterStyle::plain;
    double finishStrength = 1;
    double backgroundBlur = 0.2;

    static ReadNowPreviewLook from(const PlayerLook& look);
};

ReadNowOverlayPresentationState
readNowStaticPreviewSampleState(ReadNowOverlayIdlePresentation presentation,
                                std::optional<ReadNowBarTheme> themeOverride,
                                std::optional<bool> informationExpandedOverride,
                                ReadNowBarStaticPreviewStyle style, const ReadNowPreviewLook& look);

// The sample for QML: set theme (empty: the user's), presentation and style; draw `player`. The engine's
// "readNowPlayerLook" property (a PlayerLook), when set, is the look it follows and watches.
class ReadNowStaticPreviewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY inputsChanged)
    Q_PROPERTY(QString presentation READ presentation WRITE setPresentation NOTIFY inputsChanged)
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY inputsChanged)
    // -1 follows the user's setting; 0 collapsed; 1 expanded.
    Q_PROPERTY(int informationExpandedOverride READ informationExpandedOverride WRITE
                   setInformationExpandedOverride NOTIFY inputsChanged)
    Q_PROPERTY(ReadNowPlayerViewModel* player READ player NOTIFY playerChanged)

public:
    explicit ReadNowStaticPreviewModel(QObject* parent = nullptr);

    QString theme() const { return m_theme; }
    void setTheme(const QString& theme);
    QString presentation() const { return m_presentation; }
    void setPresentation(const QString& presentation);
    QString style() const { return m_style; }
    void setStyle(const QString& style);
    int informationExpandedOverride() const { return m_expandedOverride; }
    void setInformationExpandedOverride(int value);
    ReadNowPlayerViewModel* player() const { return m_player; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void inputsChanged();
    void playerChanged();

private slots:
    void rebuild();

private:
    QString m_theme;
    QString m_presentation = QStringLiteral("miniStrip");
    QString m_style = QStringLiteral("settings");
    int m_expandedOverride = -1;
    PlayerLook* m_look = nullptr;
    ReadNowSystemAppearance* m_system = nullptr;
    ReadNowPlayerViewModel* m_player = nullptr;
};

} // namespace vz
