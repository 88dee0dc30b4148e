#pragma once
// How a selectable labelled control marks itself: what being selected and being hovered each add to its
// fill and border opacities, capped at 1.

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <algorithm>

namespace vz {

struct ReadNowLabeledSelectionRecipe {
    double cornerRadius = 7;
    double selectedFillOpacity = 0.18;
    double selectedBorderOpacity = 0.6;
    double hoverFillOpacity = 0.12;
    double hoverBorderOpacity = 0.35;

    // The side-pane chooser's label.
    static constexpr ReadNowLabeledSelectionRecipe menuLabel() { return {}; }

    double fillOpacity(bool selected, bool hovered) const
    {
        return std::min(1.0, (selected ? selectedFillOpacity : 0) + (hovered ? hoverFillOpacity : 0));
    }
    double borderOpacity(bool selected, bool hovered) const
    {
        return std::min(1.0, (selected ? selectedBorderOpacity : 0) + (hovered ? hoverBorderOpacity : 0));
    }
    bool operator==(const ReadNowLabeledSelectionRecipe&) const = default;
};

// The menu label's recipe for QML.
class ReadNowLabeledSelectionStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE double cornerRadius() const
    {
        return ReadNowLabeledSelectionRecipe::menuLabel().cornerRadius;
    }
    Q_INVOKABLE double fillOpacity(bool selected, bool hovered) const
    {
        return ReadNowLabeledSelectionRecipe::menuLabel().fillOpacity(selected, hovered);
    }
    Q_INVOKABLE double borderOpacity(bool selected, bool hovered) const
    {
        return ReadNowLabeledSelectionRecipe::menuLabel().borderOpacity(selected, hovered);
    }
};

} // namespace vz
