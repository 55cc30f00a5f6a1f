#include "CpuDispatch.h"

#include <atomic>

namespace torvel::cpuDispatch
{
namespace
{
std::atomic<Target> cap { Target::avx2Fma };
}

Target detected() noexcept
{
    // The checks include the operating system's support for the wider
    // registers. Initialised explicitly, as this may run before the
    // compiler's own start-up code has.
    static const bool hasAvx2Fma = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    return hasAvx2Fma ? Target::avx2Fma : Target::baseline;
}

Target chosen() noexcept
{
    const Target highest = cap.load (std::memory_order_relaxed);
    return highest == Target::baseline ? Target::baseline : detected();
}

void limitTo (Target highest) noexcept
{
    cap.store (highest, std::memory_order_relaxed);
}
} // namespace torvel::cpuDispatch
