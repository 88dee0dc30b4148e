/*
 * Declares two QML-creatable slider models that offer the same drag calls but share no base class,
 * so a change to the drag contract has to be made in both. Each keeps the value written from
 * outside (m_value) apart from the one on display (m_sliderValue), and of these two QML can write
 * only the first. Input arrives through pressed, moved and released, or through increment and
 * decrement; output leaves as began, changed and committed. Fill and thumb positions are computed
 * on request from a width the caller passes, and neither model stores one.
 */
#pragma once
// What the two scrubbers compute, apart from their drawing: the compact bar of the mini strip and the full
// message row of the large player. Pointer positions come in as (x, width) of the track, unclamped; the
// models turn them into seconds, keep the value shown during a drag, and report begin, change, commit.

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vz {

class MiniOverlayScrubberBarModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY totalChanged)
    Q_PROPERTY(double thumbSize READ thumbSize WRITE setThumbSize NOTIFY thumbSizeChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY sliderValueChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY totalChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY sliderValueChanged)

public:
    using QObject::QObject;

    double value() const { return m_value; }
    void setValue(double value);
    double total() const { return m_total; }
    void setTotal(double total);
    double thumbSize() const { return m_thumbSize; }
    void setThumbSize(double size);
    double sliderValue() const { return m_sliderValue; }
    bool isEditing() const { return m_isEditing; }
    // Has no change signal of its own: QML reads it again on totalChanged, so a result that came
    // to depend on anything but the total would go stale in bindings. accessibilityValue leans on
    // sliderValueChanged in the same way.
    bool isEnabled() const;
    int accessibilityPercent() const;
    QString accessibilityValue() const;

    // The thumb starts at the clamped value once value and total are both in.
    void appear() { setSliderValue(clamped(m_value)); }
    // The engine calls classBegin before it assigns properties and componentComplete after, so the
    // order in which QML sets value and total does not matter. An object built from C++ gets
    // neither call and needs appear().
    void classBegin() override {}
    void componentComplete() override { appear(); }

    double clamped(double v) const;
    Q_INVOKABLE double valueAt(double x, double width) const;
    // A QML binding does not notice which fields an invokable reads. One that calls this has to
    // mention sliderValue and total itself, or it is evaluated again only when the width changes.
    Q_INVOKABLE double fillWidth(double width) const;
    // The thumb's centre lies half a thumb past the end of the fill: with the default size of 11
    // and a fill of 40, it is 45.5.
    Q_INVOKABLE double thumbX(double width) const { return fillWidth(width) + m_thumbSize / 2; }

    // One press: pressed, moved…, released.
    Q_INVOKABLE void pressed(double x, double width);
    Q_INVOKABLE void moved(double x, double width);
    Q_INVOKABLE void released(double x, double width);
    Q_INVOKABLE void increment() { adjust(+1); }
    Q_INVOKABLE void decrement() { adjust(-1); }

signals:
    void valueChanged();
    void totalChanged();
    void thumbSizeChanged();
    void sliderValueChanged();
    void isEditingChanged();
    void began();
    void changed(double value);
    void committed(double value);

private:
    void setSliderValue(double v);
    void setEditing(bool editing);
    void adjust(int direction);

    double m_value = 0;
    double m_total = 0;
    double m_thumbSize = 11;
    double m_sliderValue = 0;
    bool m_isEditing = false;
};

// Has no completion hook like the mini bar's: m_sliderValue starts at 0 and nothing here sets it
// again once QML has assigned the properties.
class OverlayScrubberRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY totalChanged)
    // Where playback really is; NaN when the shown value is no preview.
    Q_PROPERTY(double actualValue READ actualValue WRITE setActualValue NOTIFY actualValueChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY sliderValueChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    Q_PROPERTY(bool showsPreviewSplit READ showsPreviewSplit NOTIFY previewSplitChanged)

public:
    static constexpr double thumbDiameter = 18;
    static constexpr double splitThreshold = 0.35;

    using QObject::QObject;

    double value() const { return m_value; }
    void setValue(double value);
    double total() const { return m_total; }
    void setTotal(double total);
    double actualValue() const { return m_actualValue; }
    void setActualValue(double value);
    double sliderValue() const { return m_sliderValue; }
    bool isEditing() const { return m_isEditing; }
    bool showsPreviewSplit() const;

    // Never below 0.01, so it can serve as a divisor while the total is still 0. A NaN total also
    // gives 0.01, because the comparison is then false.
    double safeTotal() const { return m_total > 0.01 ? m_total : 0.01; }
    double fraction(double v) const;
    Q_INVOKABLE double valueAt(double x, double width) const;
    Q_INVOKABLE double thumbX(double width) const;
    // Keeps at least 6 of fill at the start of the track: a thumbX of 2 gives 6, one of 50 stays
    // 50.
    Q_INVOKABLE double fillWidth(double width) const { return std::max(thumbX(width), 6.0); }
    Q_INVOKABLE double previewMarkerX(double width) const { return markerX(m_sliderValue, width); }
    // Passes NaN on to markerX while no actual value is set.
    Q_INVOKABLE double actualMarkerX(double width) const { return markerX(m_actualValue, width); }
    Q_INVOKABLE double bandWidth(double width) const;

    Q_INVOKABLE void pressed(double x, double width);
    Q_INVOKABLE void moved(double x, double width);
    Q_INVOKABLE void released(double x, double width);
    Q_INVOKABLE void increment() { adjust(+1); }
    Q_INVOKABLE void decrement() { adjust(-1); }
    double adjustmentStep() const;

signals:
    void valueChanged();
    void totalChanged();
    void actualValueChanged();
    void sliderValueChanged();
    void isEditingChanged();
    void previewSplitChanged();
    void began();
    void changed(double value);
    void committed(double value);

private:
    double markerX(double v, double width) const;
    void setSliderValue(double v);
    void setEditing(bool editing);
    void adjust(int direction);

    double m_value = 0;
    double m_total = 0;
    // NaN compares unequal even to itself, so test for it with an isnan check, not with ==.
    double m_actualValue = qQNaN();
    double m_sliderValue = 0;
    bool m_isEditing = false;
};

} // namespace vz
