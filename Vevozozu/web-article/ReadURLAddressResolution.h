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
    std::variant<Accepted, Invalid, Insecure> verdict;

    // A complete https address (spaces and line breaks around it are dropped) is accepted; a complete http
    // one is insecure; anything else, any other scheme included, is invalid.
    static ReadURLAddressResolution resolve(const QString& address);

    bool operator==(const ReadURLAddressResolution&) const = default;
};

} // namespace vz
