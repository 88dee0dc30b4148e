#pragma once
// The hit shape of a player control: a circle, or a rounded rectangle whose whole area (up to its corner
// curve) takes clicks and hover, also where the control draws nothing.

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace vz {

struct ReadNowControlHitTarget {
    enum class Kind { circle, roundedRectangle };
    Kind kind = Kind::circle;
    double width = 0; // the diameter for a circle
    double height = 0;
    double cornerRadius = 0;

    static ReadNowControlHitTarget circle(double diameter)
    {
        return {Kind::circle, diameter, diameter, diameter / 2};
    }
    static ReadNowControlHitTarget roundedRectangle(double width, double height, double cornerRadius)
    {
        return {Kind::roundedRectangle, width, height, cornerRadius};
    }

    // Whether a point of the target's own frame (top-left origin) lies inside the shape.
    bool contains(QPointF point) const;

    bool operator==(const ReadNowControlHitTarget&) const = default;
};

// A hit target as a QML containment mask: `containmentMask: ReadNowControlHitShape { ... }`.
class ReadNowControlHitShape : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool circle MEMBER m_circle NOTIFY changed)
    Q_PROPERTY(double width MEMBER m_width NOTIFY changed)
    Q_PROPERTY(double height MEMBER m_height NOTIFY changed)
    Q_PROPERTY(double cornerRadius MEMBER m_cornerRadius NOTIFY changed)
public:
    using QObject::QObject;
    Q_INVOKABLE bool contains(const QPointF& point) const;
    ReadNowControlHitTarget target() const;

signals:
    void changed();

private:
    bool m_circle = true;
    double m_width = 0;
    double m_height = 0;
    double m_cornerRadius = 0;
};

} // namespace vz
