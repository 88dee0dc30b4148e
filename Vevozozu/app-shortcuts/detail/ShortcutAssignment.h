#pragma once
// The check of a proposed shortcut for one action and the result of applying it.

#include "VevozozuShortcutSupport/AppShortcutKind.h"

#include <QString>
#include <variant>

namespace vz {

struct ShortcutAssignmentReview {
    // Another action holds the candidate; the message asks whether to move it.
    struct Conflict {
        AppShortcutKind existingKind;
        QString message;
        bool operator==(const Conflict&) const = default;
    };
    // The candidate fails validation; the message is the validation text.
    struct Invalid {
        QString message;
        bool operator==(const Invalid&) const = default;
    };
    struct Accepted {
        bool operator==(const Accepted&) const = default;
    };

    std::variant<Conflict, Invalid, Accepted> value = Accepted{};

    static ShortcutAssignmentReview conflict(AppShortcutKind kind, QString message)
    {
        return {Conflict{kind, std::move(message)}};
    }
    static ShortcutAssignmentReview invalid(QString message) { return {Invalid{std::move(message)}}; }
    static ShortcutAssignmentReview accepted() { return {Accepted{}}; }

    bool isAccepted() const { return std::holds_alternative<Accepted>(value); }
    const Conflict* asConflict() const { return std::get_if<Conflict>(&value); }
    const Invalid* asInvalid() const { return std::get_if<Invalid>(&value); }

    bool operator==(const ShortcutAssignmentReview&) const = default;
};

struct ShortcutAssignmentOutcome {
    // Nothing changed; the caller must ask the user (the review is always a conflict).
    struct NeedsConfirmation {
        ShortcutAssignmentReview review;
        bool operator==(const NeedsConfirmation&) const = default;
    };
    struct Invalid {
        QString message;
        bool operator==(const Invalid&) const = default;
    };
    // The desktop refused the hot key; the previous registrations are back and nothing was stored.
    struct RegistrationFailed {
        QString message;
        bool operator==(const RegistrationFailed&) const = default;
    };
    struct Applied {
        bool operator==(const Applied&) const = default;
    };
    struct Unchanged {
        bool operator==(const Unchanged&) const = default;
    };

    std::variant<NeedsConfirmation, Invalid, RegistrationFailed, Applied, Unchanged> value = Unchanged{};

    static ShortcutAssignmentOutcome needsConfirmation(ShortcutAssignmentReview review)
    {
        return {NeedsConfirmation{std::move(review)}};
    }
    static ShortcutAssignmentOutcome invalid(QString message) { return {Invalid{std::move(message)}}; }
    static ShortcutAssignmentOutcome registrationFailed(QString message)
    {
        return {RegistrationFailed{std::move(message)}};
    }
    static ShortcutAssignmentOutcome applied() { return {Applied{}}; }
    static ShortcutAssignmentOutcome unchanged() { return {Unchanged{}}; }

    bool operator==(const ShortcutAssignmentOutcome&) const = default;
};

} // namespace vz
