/*
 * Forwards calls to a torvel::StripEngine held behind a void pointer, which the constructor
 * allocates and the destructor frees, so that callers need none of its types.
 */
#include "LibraryMathEngine.h"

#include "StripEngine.h"

#include <cstring>
#include <type_traits>

namespace libraryMathEngine
{
namespace
{
torvel::StripEngine& engineOf (void* engine)
{
    return *static_cast<torvel::StripEngine*> (engine);
}
} // namespace

Engine::Engine (double sampleRate, int maxBlockSize)
    : engine (new torvel::StripEngine())
{
    engineOf (engine).prepare (sampleRate, maxBlockSize);
}

Engine::~Engine()
{
    // Deleted through its real type: delete on a void pointer is undefined.
    delete &engineOf (engine);
}

void Engine::setParameters (const void* params, std::size_t size)
{
    static_assert (std::is_trivially_copyable_v<torvel::StripParams>);
    torvel::StripParams p;
    // A block of another size is ignored, and the parameters set earlier stay in force.
    if (size != sizeof (p))
        return;
    std::memcpy (&p, params, size);
    engineOf (engine).setParameters (p);
}

void Engine::process (double* left, double* right, int numSamples)
{
    engineOf (engine).process (left, right, numSamples);
}
} // namespace libraryMathEngine
