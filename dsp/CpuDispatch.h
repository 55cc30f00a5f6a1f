#pragma once

// Which instruction set the engine's fast paths use. The build targets
// plain x86-64 (SSE2), so the plug-in runs on any machine it is copied to;
// where the processor also has AVX2 and FMA, a few hot routines have a
// second version compiled for them with function-level target attributes.
// Each stage asks once, when it is prepared, and keeps the answer: nothing
// is decided per sample.

// Marks a function compiled for AVX2 and FMA. Only call it after
// cpuDispatch::chosen() said so. Member functions of local classes and
// lambdas do not take the marking from the function around them; mark them
// too.
#define TORVEL_AVX2_FMA __attribute__ ((target ("avx2,fma")))

// Marks the AVX2 twin of a routine written in plain code or SSE2: the twin
// calls the routine's body, and the compiler inlines everything that body
// calls within its file and encodes it all for AVX2. The arithmetic stays
// the same operations in the same order, and nothing is fused (the engine
// is built with -ffp-contract=off), so the twin's results equal the
// baseline's bit for bit; what it saves is the register copies around
// nearly every operation that the two-operand SSE2 forms need, and calls.
#define TORVEL_AVX2_TWIN __attribute__ ((target ("avx2,fma"), flatten))

namespace torvel::cpuDispatch
{
enum class Target
{
    baseline, // SSE2, every x86-64 processor
    avx2Fma
};

// What this processor supports.
Target detected() noexcept;

// What stages prepared from now on use: the detected target, unless a
// lower one was asked for with limitTo().
Target chosen() noexcept;

// Caps the choice for stages prepared from now on, so that tests run both
// versions on one machine. Target::avx2Fma lifts the cap.
void limitTo (Target highest) noexcept;
} // namespace torvel::cpuDispatch
