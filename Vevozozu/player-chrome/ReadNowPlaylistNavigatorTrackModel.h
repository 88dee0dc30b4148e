#pragma once
// What the navigator row's track draws, for its view: the landmarks with their positions and numbers,
// the played part, the target badge beside the current one, and the track's accessibility value and
// adjustment. Indices are -1 for none on the QML side.

#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorGeometry.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vz {

class ReadNowPlaylistNavigatorTrackModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int itemCount READ itemCount WRITE setItemCount NOTIFY inputChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY inputChanged)
    Q_PROPERTY(int targetIndex READ targetIndex WRITE setTargetIndex NOTIFY inputChanged)
    Q_PROPERTY(double trackWidth READ trackWidth WRITE setTrackWidth NOTIFY inputChanged)
    Q_PROPERTY(double labelPixelSize READ labelPixelSize CONSTANT)
    Q_PROPERTY(QVariantList landmarks READ landmarks NOTIFY inputChanged)
    Q_PROPERTY(double playedWidth READ playedWidth NOTIFY inputChanged)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY inputChanged)
    Q_PROPERTY(double targetTickX READ targetTickX NOTIFY inputChanged)
    Q_PROPERTY(double targetBadgeCentreX READ targetBadgeCentreX NOTIFY inputChanged)
    Q_PROPERTY(int targetNumber READ targetNumber NOTIFY inputChanged)
    Q_PROPERTY(bool showsLeader READ showsLeader NOTIFY inputChanged)
    Q_PROPERTY(bool targetCountsAsCurrent READ targetCountsAsCurrent NOTIFY inputChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY inputChanged)

public:
    explicit ReadNowPlaylistNavigatorTrackModel(QObject* parent = nullptr) : QObject(parent) {}

    int itemCount() const { return int(m_navigator.itemCount); }
    void setItemCount(int count);
    int currentIndex() const { return toInt(m_navigator.currentIndex); }
    void setCurrentIndex(int index);
    int targetIndex() const { return toInt(m_navigator.targetIndex); }
    void setTargetIndex(int index);
    double trackWidth() const { return m_width; }
    void setTrackWidth(double width);
    double labelPixelSize() const { return ReadNowPlaylistNavigatorMetrics::shared().caption2PointSize; }

    // Each: {index, isCurrent, x, number}.
    QVariantList landmarks() const;
    // 0 when no played part is drawn.
    double playedWidth() const;
    bool hasTarget() const { return target().has_value() && !targetCountsAsCurrent(); }
    double targetTickX() const;
    double targetBadgeCentreX() const;
    int targetNumber() const { return target() ? int(target()->index + 1) : 0; }
    bool showsLeader() const;
    bool targetCountsAsCurrent() const;
    QString accessibilityValue() const { return readNowPlaylistNavigator::accessibilityValue(m_navigator); }
    // The index an accessibility increment (+1) or decrement (-1) commits, -1 for none.
    Q_INVOKABLE int adjustedIndex(int direction) const;

    const ReadNowOverlayPlaylistNavigatorPresentation& navigator() const { return m_navigator; }

signals:
    void inputChanged();

private:
    static int toInt(const std::optional<qsizetype>& index) { return index ? int(*index) : -1; }
    static std::optional<qsizetype> fromInt(int index)
    {
        return index < 0 ? std::nullopt : std::optional<qsizetype>(index);
    }
    std::optional<ReadNowPlaylistNavigatorTargetPlacement> target() const;

    ReadNowOverlayPlaylistNavigatorPresentation m_navigator;
    double m_width = 0;
};

} // namespace vz
