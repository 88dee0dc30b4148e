#pragma once
// What became of a read whose source must be kept until the read is safe elsewhere (a browser
// article's inbox file): it entered the Playlist, or the user discarded it at the "New read is ready"
// chooser. Copies share one observer, which hears at most once; a read that was refused, or still
// waited when the application ended, tells nothing, so its source stays. Main thread only.

#include <functional>
#include <memory>
#include <utility>

namespace vz {

class ReadSettlement {
public:
    enum class Outcome { enteredPlaylist, discarded };

    ReadSettlement() = default;
    explicit ReadSettlement(std::function<void(Outcome)> observer)
        : m_observer(std::make_shared<std::function<void(Outcome)>>(std::move(observer)))
    {
    }

    void settle(Outcome outcome) const
    {
        if (!m_observer || !*m_observer)
            return;
        const auto observer = std::exchange(*m_observer, {});
        observer(outcome);
    }

    // The same observer, or none on both sides.
    bool operator==(const ReadSettlement&) const = default;

private:
    std::shared_ptr<std::function<void(Outcome)>> m_observer;
};

} // namespace vz
