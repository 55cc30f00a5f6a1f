#include "CountingAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace torvel::test
{
namespace
{
// Per thread: the code under test runs on the thread that opened the scope,
// and what JUCE's own threads do meanwhile (its timer thread locks mutexes)
// is not the code under test.
thread_local bool counting = false;
std::atomic<long> allocationCount { 0 };
std::atomic<long> lockCount { 0 };

void countAllocation() noexcept
{
    if (counting)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

void* countedAllocate (std::size_t size)
{
    countAllocation();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// malloc only promises the fundamental alignment; over-aligned types need
// their own. aligned_alloc wants a size that is a multiple of the alignment.
void* countedAllocate (std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = (std::max<std::size_t> (size, 1) + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded))
        return p;
    throw std::bad_alloc();
}

void countLock() noexcept
{
    if (counting)
        lockCount.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

CountingScope::CountingScope() noexcept
{
    allocationCount = 0;
    lockCount = 0;
    counting = true;
}

CountingScope::~CountingScope()
{
    counting = false;
}

long CountingScope::allocations() const noexcept { return allocationCount.load(); }
long CountingScope::locks() const noexcept { return lockCount.load(); }
} // namespace torvel::test

// The replacements must be global to replace the library's. Every form of
// new and delete goes through them, so the allocator's pairs always match.
void* operator new (std::size_t size) { return torvel::test::countedAllocate (size); }
void* operator new[] (std::size_t size) { return torvel::test::countedAllocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return torvel::test::countedAllocate (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return torvel::test::countedAllocate (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using LockFunction = int (*) (pthread_mutex_t*);
    static const auto realLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    torvel::test::countLock();
    return realLock (mutex);
}
