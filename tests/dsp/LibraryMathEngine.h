#pragma once

#include <cstddef>

// The engine as built with the library's exp and log in place of its own
// (see tests/dsp/CMakeLists.txt), behind an interface that names none of
// its types, so that a test can run it beside the engine itself.
namespace libraryMathEngine
{
class Engine
{
public:
    Engine (double sampleRate, int maxBlockSize);
    ~Engine();

    // The bytes of a StripParams; both builds share its definition.
    void setParameters (const void* params, std::size_t size);
    void process (double* left, double* right, int numSamples);

    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;

private:
    void* engine;
};
} // namespace libraryMathEngine
