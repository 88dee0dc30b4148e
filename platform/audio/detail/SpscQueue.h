/*
 * Two ever-growing counters, each written by one end alone, index the array, and a release store
 * paired with an acquire load hands each slot from one thread to the other.
 */
#pragma once
// A fixed-capacity single-producer single-consumer ring. Push and pop never allocate or block, so
// the render thread can use either end.

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace vz::detail {

template <typename T, std::size_t Capacity> class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    bool push(const T& value)
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        // The counters never wrap to the capacity, so full and empty stay distinct: with a
        // capacity of 4, head 6 and tail 2 differ by 4 and the push is refused. Unsigned
        // subtraction keeps this right on overflow.
        if (head - m_tail.load(std::memory_order_acquire) == Capacity)
            return false;
        m_items[head & (Capacity - 1)] = value;
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    std::optional<T> pop()
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire))
            return std::nullopt;
        T value = m_items[tail & (Capacity - 1)];
        m_tail.store(tail + 1, std::memory_order_release);
        return value;
    }

    bool empty() const
    {
        return m_tail.load(std::memory_order_acquire) == m_head.load(std::memory_order_acquire);
    }

private:
    std::array<T, Capacity> m_items{};
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
};

} // namespace vz::detail
