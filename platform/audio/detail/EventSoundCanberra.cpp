/*
 * Plays a sound of the desktop's theme through a libcanberra context that is made once and reused.
 * A request is checked against the switch, cuts off the sound before it, passes its event id and
 * theme in a property list, and has the library's result turned into an outcome. Without a
 * context, every enabled request fails with a reason.
 */
#include "platform/audio/EventSound.h"

#include "shared-identity/ProductIdentity.h"

#include <canberra.h>

namespace vz {

namespace {

// One libcanberra context for the program's life: it keeps its connection to the sound server and its
// cache of the theme's files between sounds.
class CanberraEventSoundPlayer final : public EventSoundPlaying {
public:
    CanberraEventSoundPlayer()
    {
        if (ca_context_create(&m_context) != CA_SUCCESS) {
            m_context = nullptr;
            return;
        }
        const QByteArray name =
            QByteArray(ProductIdentity::displayName.data(), ProductIdentity::displayName.size());
        const QByteArray id = QByteArray(ProductIdentity::mainBundleIdentifier.data(),
                                         ProductIdentity::mainBundleIdentifier.size());
        // The list of names and values is variadic and has to end with the null pointer.
        ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, name.constData(), CA_PROP_APPLICATION_ID,
                                id.constData(), nullptr);
    }
    ~CanberraEventSoundPlayer() override
    {
        if (m_context)
            ca_context_destroy(m_context);
    }

    EventSoundOutcome play(const EventSoundRequest& request, QString* why) override
    {
        if (!request.enabled)
            return EventSoundOutcome::switchedOff;
        if (!m_context) {
            if (why)
                *why = QStringLiteral("libcanberra has no context");
            return EventSoundOutcome::failed;
        }
        // Every sound is played under the same id, so this stops the previous one; without it the
        // two would overlap.
        ca_context_cancel(m_context, soundID);
        // Named variables keep the UTF-8 bytes alive while the property calls read them.
        const QByteArray event = request.eventID.toUtf8();
        const QByteArray description = request.description.toUtf8();
        const QByteArray theme = request.themeName.toUtf8();
        ca_proplist* properties = nullptr;
        if (ca_proplist_create(&properties) != CA_SUCCESS) {
            if (why)
                *why = QStringLiteral("out of memory");
            return EventSoundOutcome::failed;
        }
        ca_proplist_sets(properties, CA_PROP_EVENT_ID, event.constData());
        ca_proplist_sets(properties, CA_PROP_CANBERRA_ENABLE, "1");
        if (!description.isEmpty())
            ca_proplist_sets(properties, CA_PROP_EVENT_DESCRIPTION, description.constData());
        if (!theme.isEmpty())
            ca_proplist_sets(properties, CA_PROP_CANBERRA_XDG_THEME_NAME, theme.constData());
        // Returns without waiting for the sound to end. No finish callback is given, so trouble
        // after this point is not reported. The library takes what it needs from the list, which
        // can be destroyed at once.
        const int result = ca_context_play_full(m_context, soundID, properties, nullptr, nullptr);
        ca_proplist_destroy(properties);
        if (result == CA_SUCCESS)
            return EventSoundOutcome::started;
        // Sounds disabled on the library's side count as the user's choice, not as a failure, so
        // the caller does not play its own instead.
        if (result == CA_ERROR_DISABLED)
            return EventSoundOutcome::switchedOff;
        if (why)
            *why = QString::fromUtf8(ca_strerror(result));
        return EventSoundOutcome::failed;
    }

private:
    static constexpr uint32_t soundID = 1;
    ca_context* m_context = nullptr;
};

} // namespace

std::unique_ptr<EventSoundPlaying> makeDesktopEventSoundPlayer()
{
    return std::make_unique<CanberraEventSoundPlayer>();
}

} // namespace vz
