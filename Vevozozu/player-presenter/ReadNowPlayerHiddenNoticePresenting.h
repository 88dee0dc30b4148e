#pragma once
// The "Player hidden" reminder as the player sees it: shown near the player's last frame when the user
// closes the player, removed whenever the player comes back or goes for good.

#include <QRectF>
#include <memory>

namespace vz {

class PreferenceStore;

class ReadNowPlayerHiddenNoticePresenting {
public:
    virtual ~ReadNowPlayerHiddenNoticePresenting() = default;
    // `defaults` holds the user's "don't show again"; `ordersFront` false builds the reminder off screen.
    virtual void show(const QRectF& nearPlayerFrame, std::shared_ptr<PreferenceStore> defaults,
                      bool ordersFront) = 0;
    virtual void dismiss() = 0;
};

} // namespace vz
