#pragma once
// The hand-off files of a shortcut press: one pending request (written by the helper, marked by the
// application when it takes the press on) and one acknowledgement per request, in the shortcuts folder.
// Two processes share them without a lock; every write replaces a whole file, and the operations that
// rewrite or remove the pending file first move it aside under a name of their own, so a newer press
// that lands meanwhile is never overwritten or deleted.

#include "VevozozuShortcutSupport/ShortcutHelperSharedStorage.h"
#include "VevozozuShortcutSupport/ShortcutLaunchRequest.h"

#include <functional>

namespace vz {

class ShortcutLaunchRequestStoring {
public:
    template <class T> using Outcome = Result<T, ShortcutLaunchRequestError>;
    virtual ~ShortcutLaunchRequestStoring() = default;

    virtual Outcome<Unit> writePendingRequest(const ShortcutLaunchRequest& request) = 0;
    virtual Outcome<std::optional<ShortcutLaunchRequest>> readPendingRequest() = 0;
    virtual Outcome<Unit> removePendingRequest() = 0;
    virtual Outcome<Unit> removePendingRequest(const QUuid& matching) = 0;
    // The pending request marked acknowledged, or nothing when there is none or it was acknowledged.
    virtual Outcome<std::optional<ShortcutLaunchRequest>> acknowledge() = 0;
    virtual Outcome<bool> isAcknowledged(const QUuid& requestID) = 0;
    virtual Outcome<Unit> removeAcknowledgement(const QUuid& requestID) = 0;
    // The pending request, removed, whatever its age (the application judges that); nothing when there is
    // none.
    virtual Outcome<std::optional<ShortcutLaunchRequest>> takePendingRequest() = 0;
};

class ShortcutLaunchRequestStore final : public ShortcutLaunchRequestStoring {
public:
    static constexpr qint64 acknowledgementLifetimeSeconds = 86400;
    // A request or an acknowledgement is a few hundred bytes; anything much larger is not one.
    static constexpr qint64 maximumFileBytes = 4096;

    explicit ShortcutLaunchRequestStore(ShortcutHelperSharedStorage sharedStorage,
                                        std::function<QDateTime()> clock = &QDateTime::currentDateTimeUtc);

    Outcome<Unit> writePendingRequest(const ShortcutLaunchRequest& request) override;
    Outcome<std::optional<ShortcutLaunchRequest>> readPendingRequest() override;
    Outcome<Unit> removePendingRequest() override;
    Outcome<Unit> removePendingRequest(const QUuid& matching) override;
    Outcome<std::optional<ShortcutLaunchRequest>> acknowledge() override;
    Outcome<bool> isAcknowledged(const QUuid& requestID) override;
    Outcome<Unit> removeAcknowledgement(const QUuid& requestID) override;
    Outcome<std::optional<ShortcutLaunchRequest>> takePendingRequest() override;

    QString pendingRequestPath() const;
    QString acknowledgementPath(const QUuid& requestID) const;
    // Deletes acknowledgement files last modified more than a day before `now`.
    Outcome<Unit> pruneAcknowledgements(const QDateTime& now);
    // Runs after the pending request was read and before it is moved aside: where another process's press
    // can land. Tests put one there.
    void setBeforeClaimForTesting(std::function<void()> hook) { m_beforeClaim = std::move(hook); }

private:
    Outcome<std::optional<ShortcutLaunchRequest>> readRequestAt(const QString& path);
    // Moves the pending file to a private name; nothing when there is no pending file.
    Outcome<std::optional<QString>> claimPendingFile();
    // Puts a claimed file back unless a newer pending file is there, which then wins.
    void returnClaimedFile(const QString& claimedPath);
    Outcome<Unit> prepareFolder();

    ShortcutHelperSharedStorage m_storage;
    std::function<QDateTime()> m_clock;
    std::function<void()> m_beforeClaim;
};

// For a process without the shared folder: every operation fails.
class UnavailableShortcutLaunchRequestStore final : public ShortcutLaunchRequestStoring {
public:
    Outcome<Unit> writePendingRequest(const ShortcutLaunchRequest&) override { return failure(); }
    Outcome<std::optional<ShortcutLaunchRequest>> readPendingRequest() override { return failure(); }
    Outcome<Unit> removePendingRequest() override { return failure(); }
    Outcome<Unit> removePendingRequest(const QUuid&) override { return failure(); }
    Outcome<std::optional<ShortcutLaunchRequest>> acknowledge() override { return failure(); }
    Outcome<bool> isAcknowledged(const QUuid&) override { return failure(); }
    Outcome<Unit> removeAcknowledgement(const QUuid&) override { return failure(); }
    Outcome<std::optional<ShortcutLaunchRequest>> takePendingRequest() override { return failure(); }

private:
    static Failure<ShortcutLaunchRequestError> failure();
};

} // namespace vz
