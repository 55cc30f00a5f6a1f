#pragma once

// Console saturation stage. Neutral for now.
class ConsoleStage
{
public:
    explicit ConsoleStage (double baseDriveFactor) noexcept : baseDrive (baseDriveFactor) {}

    double process (int channel, double sample, double driveDb, double blend) noexcept;
    void clear() noexcept;

private:
    double baseDrive;
};
