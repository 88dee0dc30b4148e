#include "platform/ml/torch/TensorBufferCache.h"

#include <c10/core/CPUAllocator.h>
#include <c10/util/Exception.h>

#include <sys/mman.h>

#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vz::ml::kokoro {

namespace {

constexpr std::size_t granule = 64 * 1024;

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
            p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            TORCH_CHECK(p != MAP_FAILED, "out of memory: cannot map ", size, " bytes for a tensor");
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
        std::multimap<std::size_t, void*> kept;
        {
            std::lock_guard lock(m_mutex);
            if (--m_leases > 0)
                return;
            kept.swap(m_free);
            m_keptBytes = 0;
        }
        for (const auto& [size, p] : kept)
            munmap(p, size);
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
    BufferCache& self() const { return const_cast<BufferCache&>(*this); }

    // A kept buffer serves a request it fits without wasting more than half of it; its pages are
    // faulted in already. Failing that, the largest smaller one of at least half the request grows to
    // it, so only the difference is faulted in: the chunks of a read differ in length, and so do their
    // activations, which a close fit would rarely meet again. Buffers are never shrunk: unmapping the
    // tail of a large one costs about what faulting it in again does on the next long chunk.
    void* take(std::size_t size)
    {
        void* p = nullptr;
        std::size_t kept = 0;
        std::vector<std::pair<std::size_t, void*>> dropped;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_free.lower_bound(size);
            if (it != m_free.end() && it->first / 2 <= size) {
                p = it->second;
                m_live.emplace(p, it->first);
                m_keptBytes -= it->first;
                m_liveBytes += it->first;
                m_free.erase(it);
                return p;
            }
            if (it != m_free.begin() && std::prev(it)->first >= size / 2) {
                --it;
                p = it->second;
                kept = it->first;
                m_keptBytes -= kept;
                m_free.erase(it);
            }
            dropped = makeRoom(size); // for a new buffer, or for the part a kept one grows by
        }
        for (const auto& [bytes, q] : dropped)
            munmap(q, bytes);
        if (!p)
            return nullptr;
        void* grown = mremap(p, kept, size, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED) {
            munmap(p, kept);
            return nullptr;
        }
        std::lock_guard lock(m_mutex);
        m_live.emplace(grown, size);
        m_liveBytes += size;
        return grown;
    }

    // Before a buffer is mapped or grown, kept ones go back, smallest first, until the kept and the live
    // together with the new size stay within the limit (or none is kept): what lies idle never adds to a
    // long chunk's peak.
    std::vector<std::pair<std::size_t, void*>> makeRoom(std::size_t size)
    {
        std::vector<std::pair<std::size_t, void*>> dropped;
        while (!m_free.empty() && m_keptBytes + m_liveBytes + size > keptBufferLimit) {
            const auto smallest = m_free.begin();
            dropped.emplace_back(smallest->first, smallest->second);
            m_keptBytes -= smallest->first;
            m_free.erase(smallest);
        }
        return dropped;
    }

    void adopt(void* p, std::size_t size)
    {
        std::lock_guard lock(m_mutex);
        m_live.emplace(p, size);
        m_liveBytes += size;
        ++m_mappings;
    }

    static void release(void* p)
    {
        BufferCache& cache = *instance();
        std::size_t size = 0;
        {
            std::lock_guard lock(cache.m_mutex);
            const auto it = cache.m_live.find(p);
            if (it != cache.m_live.end()) {
                size = it->second;
                cache.m_live.erase(it);
                cache.m_liveBytes -= size;
                if (cache.m_leases > 0 && cache.m_keptBytes + size <= keptBufferLimit) {
                    cache.m_free.emplace(size, p);
                    cache.m_keptBytes += size;
                    return;
                }
            }
        }
        if (size)
            munmap(p, size);
        else // a small buffer, handed out by the fallback through raw_allocate
            cache.m_fallbackDeleter(p);
    }

    c10::Allocator* m_fallback;
    c10::DeleterFnPtr m_fallbackDeleter;
    std::mutex m_mutex;
    std::unordered_map<void*, std::size_t> m_live;
    std::multimap<std::size_t, void*> m_free;
    std::size_t m_keptBytes = 0, m_liveBytes = 0, m_mappings = 0;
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
