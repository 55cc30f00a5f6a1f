#pragma once

namespace torvel::test
{
// Counts the memory allocations and mutex locks made on the thread that
// opened a scope, while it is open. Linking the counter into a test executable
// replaces the global allocation functions and pthread_mutex_lock for the
// whole executable, so it belongs in executables of its own.
class CountingScope
{
public:
    CountingScope() noexcept;  // starts from zero
    ~CountingScope();

    long allocations() const noexcept;
    long locks() const noexcept;

    CountingScope (const CountingScope&) = delete;
    CountingScope& operator= (const CountingScope&) = delete;
};
} // namespace torvel::test
