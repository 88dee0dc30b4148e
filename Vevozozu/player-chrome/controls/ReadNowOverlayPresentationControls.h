#pragma once
// The presentation control cluster of every player size: close and minimize in one capsule, the steps to
// the next smaller and next larger presentation in a second, with their symbols, texts, tokens and
// enabled states, the capsules' fill and the two densities' measures.

#include "Vevozozu/app-state/records/PlayerTransportRecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace vz {

enum class ReadNowOverlayPresentationControlClusterDensity { standard, iconPill };
enum class ReadNowOverlayPresentationControlRecipe { close, minimize, smaller, bigger };
enum class ReadNowOverlayCloseAction { hidePlayer };

// "Diva Vazovud View", "Mini Strip", "Icon Pill".
QString readNowOverlayPresentationTitle(ReadNowOverlayIdlePresentation presentation);
// Neighbours in the size order iconPill, miniStrip, hugeReading.
std::optional<ReadNowOverlayIdlePresentation>
readNowOverlayNextSmallerPresentation(ReadNowOverlayIdlePresentation presentation);
std::optional<ReadNowOverlayIdlePresentation>
readNowOverlayNextLargerPresentation(ReadNowOverlayIdlePresentation presentation);

struct ReadNowOverlayPresentationControlButtonSpec {
    ReadNowOverlayPresentationControlRecipe recipe;
    QString symbol;
    QString diagnosticToken;
    QString label;
    QString help;
    bool isEnabled = true;
    bool operator==(const ReadNowOverlayPresentationControlButtonSpec&) const = default;
};

ReadNowOverlayPresentationControlButtonSpec
readNowOverlayPresentationControlButton(ReadNowOverlayPresentationControlRecipe recipe,
                                        ReadNowOverlayIdlePresentation presentation);

// The close/minimize capsule, then the size capsule, with the buttons each shows for `presentation`.
struct ReadNowOverlayPresentationControlCapsules {
    QList<ReadNowOverlayPresentationControlButtonSpec> windowButtons;
    QList<ReadNowOverlayPresentationControlButtonSpec> sizeButtons;
};
ReadNowOverlayPresentationControlCapsules
readNowOverlayPresentationControlCapsules(ReadNowOverlayIdlePresentation presentation);

// What a press of a size button asks for, looked up at the press: the neighbour in the recipe's direction
// with the source "smaller_player" or "larger_player"; none for close, minimize or a missing neighbour.
struct ReadNowOverlayPresentationRequest {
    ReadNowOverlayIdlePresentation presentation;
    QString source;
    bool operator==(const ReadNowOverlayPresentationRequest&) const = default;
};
std::optional<ReadNowOverlayPresentationRequest>
readNowOverlayPresentationControlRequest(ReadNowOverlayPresentationControlRecipe recipe,
                                         ReadNowOverlayIdlePresentation presentation);

// The capsules' fill opacity from the shell opacity: 0.144 near 0 up to 0.72 at 1 and above.
double readNowOverlayPresentationControlCapsuleFillOpacity(double shellOpacity);

struct ReadNowOverlayPresentationControlClusterMeasures {
    double hitDiameter;
    double capsuleSpacing;
    double capsulePadding;
    double capsuleHeight;
};
ReadNowOverlayPresentationControlClusterMeasures
readNowOverlayPresentationControlClusterMeasures(ReadNowOverlayPresentationControlClusterDensity density);

// The cluster's rules for its QML view; presentations, recipes and densities by their raw names.
class ReadNowOverlayPresentationControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // [[button, …], [button, …]], each button {recipe, symbol, diagnosticToken, label, help, isEnabled}.
    Q_INVOKABLE QVariantList capsules(const QString& presentation) const;
    // {presentation, source} of a size press, or an empty map when the press does nothing.
    Q_INVOKABLE QVariantMap request(const QString& recipe, const QString& presentation) const;
    Q_INVOKABLE double capsuleFillOpacity(double shellOpacity) const
    {
        return readNowOverlayPresentationControlCapsuleFillOpacity(shellOpacity);
    }
    // {hitDiameter, capsuleSpacing, capsulePadding, capsuleHeight}; "iconPill" is the compact density.
    Q_INVOKABLE QVariantMap measures(const QString& density) const;
};

} // namespace vz
