#include "platform/ml/torch/TensorBufferCache.h"

#include <c10/core/CPUAllocator.h>
#include <c10/util/Exception.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vz::ml::kokoro {

namespace {

constexpr std::size_t granule = 64 * 1024;
constexpr std::size_t trimmedTailBytes = 16 << 20;
constexpr std::size_t hugePage = 2 << 20;

// Buffers of a huge page or more start on a huge-page boundary and ask for huge pages: a buffer
// mapped again after the limit dropped it then costs a fault per 2 MB instead of per 4 KB, which
// lets the limit sit near one long chunk's working set without the faults costing its speed.
void* mapBuffer(std::size_t size)
{
    const std::size_t slack = size >= hugePage ? hugePage : 0;
    void* m = mmap(nullptr, size + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    TORCH_CHECK(m != MAP_FAILED, "out of memory: cannot map ", size, " bytes for a tensor");
    if (!slack)
        return m;
    const auto start = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t aligned = (start + hugePage - 1) & ~(hugePage - 1);
    if (aligned > start)
        munmap(m, aligned - start);
    if (const std::size_t tail = start + slack - aligned)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* p = reinterpret_cast<void*>(aligned);
    madvise(p, size, MADV_HUGEPAGE); // only advice: without transparent huge pages, 4 KB pages
    return p;
}

class BufferCache final : public c10::Allocator {
public:
    explicit BufferCache(c10::Allocator* fallback)
        : m_fallback(fallback), m_fallbackDeleter(fallback->raw_deleter())
    {
    }

    c10::DataPtr allocate(std::size_t bytes) const override
    {
        if (bytes < cachedBufferBytes)
            return m_fallback->allocate(bytes);
        const std::size_t size = (bytes + granule - 1) / granule * granule;
        void* p = self().take(size);
        if (!p) {
            p = mapBuffer(size);
            self().adopt(p, size);
        }
        return {p, p, &release, c10::Device(c10::DeviceType::CPU)};
    }

    c10::DeleterFnPtr raw_deleter() const override { return &release; }

    void lease()
    {
        std::lock_guard lock(m_mutex);
        ++m_leases;
    }

    void endLease()
    {
        std::multimap<std::size_t, Kept> kept;
        {
            std::lock_guard lock(m_mutex);
            if (--m_leases > 0)
                return;
            kept.swap(m_free);
            m_keptBytes = 0;
        }
        for (const auto& [mapped, k] : kept)
            munmap(k.p, mapped);
    }

    TensorBufferCounts counts()
    {
        std::lock_guard lock(m_mutex);
        return {m_keptBytes, m_liveBytes, m_mappings};
    }

    static BufferCache*& instance()
    {
        static BufferCache* cache = nullptr;
        return cache;
    }

private:
    // A buffer's mapping and how much of it is in use (its pages may be resident). The rest of the
    // mapping holds no pages: it was never touched or was handed back.
    struct Buffer {
        std::size_t mapped = 0, used = 0;
    };
    struct Kept {
        void* p = nullptr;
        std::size_t used = 0;
        std::uint64_t freedAt = 0;
    };
    using Mappings = std::vector<std::pair<void*, std::size_t>>;

    BufferCache& self() const { return const_cast<BufferCache&>(*this); }

    // The smallest kept buffer whose mapping holds the request without wasting more than half of it
    // serves it: a large unused tail goes back to the system (a small one stays, or the next larger
    // tensor would fault it in again), any pages it lacks are faulted in on use. Failing that, the
    // largest smaller one of at least half the request grows to it. The chunks of a read differ in
    // length, and so do their activations, so a buffer rarely meets the same size again; what counts
    // against the limit is what is in use, never a buffer's unused tail.
    void* take(std::size_t size)
    {
        Kept k;
        std::size_t mapped = 0, used = 0;
        bool trim = false;
        Mappings dropped;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_free.lower_bound(size);
            const bool fits = it != m_free.end() && it->first / 2 <= size;
            if (!fits && (it == m_free.begin() || std::prev(it)->first < size / 2))
                return nullptr;
            if (!fits)
                --it;
            mapped = it->first;
            k = it->second;
            m_free.erase(it);
            m_keptBytes -= k.used;
            trim = k.used >= size + trimmedTailBytes;
            used = trim ? size : std::max(size, k.used);
            if (used > k.used)
                dropped = makeRoom(used - k.used);
            // A buffer that grows is entered at its new address only: once moved, the old one may be
            // mapped again for another tensor.
            if (mapped >= size)
                m_live.emplace(k.p, Buffer{mapped, used});
            m_liveBytes += used;
        }
        unmap(dropped);
        if (trim)
            madvise(static_cast<char*>(k.p) + size, k.used - size, MADV_DONTNEED);
        if (mapped >= size)
            return k.p;
        void* grown = mremap(k.p, mapped, size, MREMAP_MAYMOVE);
        std::lock_guard lock(m_mutex);
        if (grown == MAP_FAILED) {
            m_liveBytes -= used;
            munmap(k.p, mapped);
            return nullptr;
        }
        m_live.emplace(grown, Buffer{size, size});
        return grown;
    }

    // Kept buffers go back to the system, longest idle first, until the kept and the live together with
    // `extra` stay within the limit (or none is kept): what lies idle never adds to a long chunk's peak,
    // and what the last steps freed is what the next ones ask for again.
    Mappings makeRoom(std::size_t extra)
    {
        Mappings dropped;
        while (!m_free.empty() && m_keptBytes + m_liveBytes + extra > keptBufferLimit) {
            auto oldest = m_free.begin();
            for (auto i = m_free.begin(); i != m_free.end(); ++i)
                if (i->second.freedAt < oldest->second.freedAt)
                    oldest = i;
            dropped.emplace_back(oldest->second.p, oldest->first);
            m_keptBytes -= oldest->second.used;
            m_free.erase(oldest);
        }
        return dropped;
    }

    static void unmap(const Mappings& mappings)
    {
        for (const auto& [p, bytes] : mappings)
            munmap(p, bytes);
    }

    void adopt(void* p, std::size_t size)
    {
        Mappings dropped;
        {
            std::lock_guard lock(m_mutex);
            dropped = makeRoom(size);
            m_live.emplace(p, Buffer{size, size});
            m_liveBytes += size;
            ++m_mappings;
        }
        unmap(dropped);
    }

    static void release(void* p)
    {
        BufferCache& cache = *instance();
        Buffer b;
        Mappings dropped;
        bool small = false;
        {
            std::lock_guard lock(cache.m_mutex);
            const auto it = cache.m_live.find(p);
            small = it == cache.m_live.end();
            if (!small) {
                b = it->second;
                cache.m_live.erase(it);
                cache.m_liveBytes -= b.used;
                if (cache.m_leases > 0) {
                    cache.m_free.emplace(b.mapped, Kept{p, b.used, ++cache.m_clock});
                    cache.m_keptBytes += b.used;
                    dropped = cache.makeRoom(0);
                    b = {};
                }
            }
        }
        if (small) // handed out by the fallback through raw_allocate
            return cache.m_fallbackDeleter(p);
        unmap(dropped);
        if (b.mapped)
            munmap(p, b.mapped);
    }

    c10::Allocator* m_fallback;
    c10::DeleterFnPtr m_fallbackDeleter;
    std::mutex m_mutex;
    std::unordered_map<void*, Buffer> m_live;
    std::multimap<std::size_t, Kept> m_free; // by mapped size
    std::size_t m_keptBytes = 0, m_liveBytes = 0, m_mappings = 0;
    std::uint64_t m_clock = 0;
    int m_leases = 0;
};

} // namespace

void installTensorBufferCache()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Never destroyed: tensors may outlive every static object.
        BufferCache::instance() = new BufferCache(c10::GetCPUAllocator());
        c10::SetCPUAllocator(BufferCache::instance(), 1);
    });
}

std::shared_ptr<void> tensorBufferLease()
{
    installTensorBufferCache();
    BufferCache* cache = BufferCache::instance();
    cache->lease();
    return {cache, [](BufferCache* c) { c->endLease(); }};
}

TensorBufferCounts tensorBufferCounts()
{
    installTensorBufferCache();
    return BufferCache::instance()->counts();
}

} // namespace vz::ml::kokoro
