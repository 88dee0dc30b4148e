#pragma once
// For owners that are not held by shared_ptr: a token that async work holds weakly in place of `this`.

#include <memory>

namespace vz {

class WeakLifetime {
public:
    WeakLifetime() = default;
    explicit WeakLifetime(std::weak_ptr<const bool> token) : token_(std::move(token)) {}
    // Loop thread: the owner lives there, so it cannot go away between this check and the next await.
    bool alive() const { return !token_.expired(); }
    explicit operator bool() const { return alive(); }

private:
    std::weak_ptr<const bool> token_;
};

// A member of the owner; ends with it.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    WeakLifetime weak() const { return WeakLifetime(token_); }
    // Ends it before the owner goes, for an owner whose members must find it ended while they go.
    void end() { token_.reset(); }

private:
    std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};

} // namespace vz
