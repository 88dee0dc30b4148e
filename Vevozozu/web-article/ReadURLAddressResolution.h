#pragma once
// The verdict on an address typed for Read URL.

#include <QString>
#include <QUrl>

#include <variant>

namespace vz {

struct ReadURLAddressResolution {
    struct Accepted {
        QUrl url;
        bool operator==(const Accepted&) const = default;
    };
    struct Invalid {
        bool operator==(const Invalid&) const = default;
    };
    struct Insecure {
        bool operator==(const Insecure&) const = default;
    };
    // A user name or password in the address: the page would be sent them when it asks.
    struct WithCredentials {
        bool operator==(const WithCredentials&) const = default;
    };
    std::variant<Accepted, Invalid, Insecure, WithCredentials> verdict;

    // A complete https address (spaces and line breaks around it are dropped) without a user name or
    // password is accepted; one with them is refused as such; a complete http one is insecure; anything
    // else, any other scheme included, is invalid.
    static ReadURLAddressResolution resolve(const QString& address);

    bool operator==(const ReadURLAddressResolution&) const = default;
};

} // namespace vz
