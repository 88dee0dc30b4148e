#pragma once
// What the two scrubbers compute, apart from their drawing: the compact bar of the mini strip and the full
// message row of the large player. Pointer positions come in as (x, width) of the track, unclamped; the
// models turn them into seconds, keep the value shown during a drag, and report begin, change, commit.

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <optional>

namespace vz {

// The drag both scrubbers share: one press is began, changed…, committed; the value shown follows the
// outside value except during a drag.
class ReadNowScrubberModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY totalChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY sliderValueChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)

public:
    using QObject::QObject;

    double value() const { return m_value; }
    void setValue(double value);
    double total() const { return m_total; }
    void setTotal(double total);
    double sliderValue() const { return m_sliderValue; }
    bool isEditing() const { return m_isEditing; }

    // The value a pointer at x on a track of the width stands for.
    Q_INVOKABLE virtual double valueAt(double x, double width) const = 0;
    Q_INVOKABLE void pressed(double x, double width);
    Q_INVOKABLE void moved(double x, double width);
    Q_INVOKABLE void released(double x, double width);
    Q_INVOKABLE void increment() { adjust(+1); }
    Q_INVOKABLE void decrement() { adjust(-1); }

signals:
    void valueChanged();
    void totalChanged();
    void sliderValueChanged();
    void isEditingChanged();
    void began();
    void changed(double value);
    void committed(double value);

protected:
    // What an outside value shows as; what an accessibility step moves to (none: nothing happens).
    virtual double shown(double value) const = 0;
    virtual std::optional<double> adjusted(int direction) const = 0;
    // The total, or the slider value or editing state, changed: what a model derives from them follows.
    virtual void totalDidChange() = 0;
    virtual void stateDidChange() = 0;
    void setSliderValue(double v);

private:
    void setEditing(bool editing);
    void adjust(int direction);

    double m_value = 0;
    double m_total = 0;
    double m_sliderValue = 0;
    bool m_isEditing = false;
};

class MiniOverlayScrubberBarModel : public ReadNowScrubberModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double thumbSize READ thumbSize WRITE setThumbSize NOTIFY thumbSizeChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY totalChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY sliderValueChanged)

public:
    using ReadNowScrubberModel::ReadNowScrubberModel;

    double thumbSize() const { return m_thumbSize; }
    void setThumbSize(double size);
    bool isEnabled() const;
    int accessibilityPercent() const;
    QString accessibilityValue() const;

    // The thumb starts at the clamped value once value and total are both in.
    void appear() { setSliderValue(clamped(value())); }
    void classBegin() override {}
    void componentComplete() override { appear(); }

    double clamped(double v) const;
    double valueAt(double x, double width) const override;
    Q_INVOKABLE double fillWidth(double width) const;
    Q_INVOKABLE double thumbX(double width) const { return fillWidth(width) + m_thumbSize / 2; }

signals:
    void thumbSizeChanged();

protected:
    double shown(double v) const override { return clamped(v); }
    std::optional<double> adjusted(int direction) const override;
    // A shrinking total pulls the thumb along, during a drag too.
    void totalDidChange() override { setSliderValue(clamped(sliderValue())); }
    // The value and the editing state reach the bar through their own signals.
    void stateDidChange() override {}

private:
    double m_thumbSize = 11;
};

class OverlayScrubberRowModel : public ReadNowScrubberModel {
    Q_OBJECT
    QML_ELEMENT
    // Where playback really is; NaN when the shown value is no preview.
    Q_PROPERTY(double actualValue READ actualValue WRITE setActualValue NOTIFY actualValueChanged)
    Q_PROPERTY(bool showsPreviewSplit READ showsPreviewSplit NOTIFY previewSplitChanged)

public:
    static constexpr double thumbDiameter = 18;
    static constexpr double splitThreshold = 0.35;

    using ReadNowScrubberModel::ReadNowScrubberModel;

    double actualValue() const { return m_actualValue; }
    void setActualValue(double value);
    bool showsPreviewSplit() const;

    double safeTotal() const { return total() > 0.01 ? total() : 0.01; }
    double fraction(double v) const;
    double valueAt(double x, double width) const override;
    Q_INVOKABLE double thumbX(double width) const;
    Q_INVOKABLE double fillWidth(double width) const { return std::max(thumbX(width), 6.0); }
    Q_INVOKABLE double previewMarkerX(double width) const { return markerX(sliderValue(), width); }
    Q_INVOKABLE double actualMarkerX(double width) const { return markerX(m_actualValue, width); }
    Q_INVOKABLE double bandWidth(double width) const;
    double adjustmentStep() const;

signals:
    void actualValueChanged();
    void previewSplitChanged();

protected:
    double shown(double v) const override { return v; }
    std::optional<double> adjusted(int direction) const override;
    void totalDidChange() override { emit previewSplitChanged(); }
    void stateDidChange() override { emit previewSplitChanged(); }

private:
    double markerX(double v, double width) const;

    double m_actualValue = qQNaN();
};

} // namespace vz
