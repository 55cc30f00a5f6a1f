#pragma once

// Initialises JUCE's message manager and GUI side once for a whole test
// process: add it with ::testing::AddGlobalTestEnvironment in main.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

namespace torvel::test
{
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
} // namespace torvel::test
