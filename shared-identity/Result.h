#pragma once
// A value or an error, for functions that can fail across module boundaries.
// Errors are values; exceptions never cross a library's public interface.

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace vz {

template <typename E> struct Failure {
    E error;
};
template <typename E> Failure<std::decay_t<E>> fail(E&& e)
{
    return {std::forward<E>(e)};
}

template <typename T, typename E> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    template <typename F> Result(Failure<F> f) : m_state(std::in_place_index<1>, E(std::move(f.error))) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    const T& value() const&
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    // A temporary result hands its value out by value, so `for (auto& x : *load())` and
    // `const auto& v = load().value()` hold the value itself rather than a reference into the temporary.
    T value() &&
    {
        assert(ok());
        return std::get<0>(std::move(m_state));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T operator*() && { return std::move(*this).value(); }

    const E& error() const
    {
        assert(!ok());
        return std::get<1>(m_state);
    }
    T valueOr(T fallback) const { return ok() ? std::get<0>(m_state) : std::move(fallback); }

private:
    std::variant<T, E> m_state;
};

struct Unit {
    bool operator==(const Unit&) const = default;
};

// For operations without a value.
template <typename E> using Status = Result<Unit, E>;

} // namespace vz
