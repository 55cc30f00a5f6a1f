#include "SettingsLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace torvel
{
namespace
{
enum class Attempt { taken, busy, failed };

Attempt tryToLock (int descriptor)
{
    for (;;)
    {
        if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
            return Attempt::taken;

        if (errno != EINTR)
            return errno == EWOULDBLOCK ? Attempt::busy : Attempt::failed;
    }
}

// flock has no time-out of its own, so the lock is polled until it comes
// free or the time is up.
bool waitForLock (int descriptor, int timeoutMilliseconds)
{
    constexpr int pollInterval = 10;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

    for (;;)
    {
        const auto attempt = tryToLock (descriptor);

        if (attempt != Attempt::busy)
            return attempt == Attempt::taken;

        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;

        juce::Thread::sleep (pollInterval);
    }
}
} // namespace

SettingsLock::SettingsLock (const juce::File& lockFile, int timeoutMilliseconds)
{
    // Without a place for the lock file there is nobody to wait for: the
    // caller goes ahead unlocked straight away.
    if (lockFile == juce::File() || lockFile.getParentDirectory().createDirectory().failed())
        return;

    descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    if (descriptor >= 0)
        held = waitForLock (descriptor, timeoutMilliseconds);
}

SettingsLock::~SettingsLock()
{
    if (held)
        ::flock (descriptor, LOCK_UN);

    if (descriptor >= 0)
        ::close (descriptor);
}
} // namespace torvel
