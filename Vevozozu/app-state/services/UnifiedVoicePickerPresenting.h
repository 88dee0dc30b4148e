#pragma once

#include "Vevozozu/app-state/services/NoService.h"

#include <QRectF>
#include <functional>

namespace vz {

class AppState;

// Why a shown voice picker closed: its own close action (after a selection), or a click outside it.
enum class UnifiedVoicePickerDismissalReason { pickerClosed, clickedOutside };
// The one owner of the "Choose a Voice" picker. Main thread only.
class UnifiedVoicePickerPresenting {
public:
    virtual ~UnifiedVoicePickerPresenting() = default;
    // Shows the picker pointing at `anchor` (global, top-left origin). A picker already shown is closed
    // first without its callback; onDismiss hears of this presentation's close once.
    virtual void present(AppState&, const QRectF& anchor,
                         std::function<void(UnifiedVoicePickerDismissalReason)> onDismiss) = 0;
    // Closes a shown picker; with notify, its callback hears pickerClosed.
    virtual void dismiss(bool notify) = 0;
    virtual bool isPresented() const = 0;
};

// A state without windows: no picker shows.
template <> class NoService<UnifiedVoicePickerPresenting> final : public UnifiedVoicePickerPresenting {
public:
    void present(AppState&, const QRectF&, std::function<void(UnifiedVoicePickerDismissalReason)>) override {}
    void dismiss(bool) override {}
    bool isPresented() const override { return false; }
};

} // namespace vz
