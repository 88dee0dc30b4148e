#include "Tindrel/detail/KokoroThread.h"

#include <pthread.h>

#include <memory>

namespace vz::tindrel::detail {

namespace {
void* runThread(void* arg)
{
    std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(arg));
    (*fn)();
    return nullptr;
}
} // namespace

bool startDetachedThread(std::function<void()> fn, std::size_t stackBytes)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    auto* heap = new std::function<void()>(std::move(fn));
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, &runThread, heap);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete heap;
        return false;
    }
    return true;
}

} // namespace vz::tindrel::detail
