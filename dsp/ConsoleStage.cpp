#include "ConsoleStage.h"

double ConsoleStage::process (int, double sample, double, double) noexcept
{
    return sample;
}

void ConsoleStage::clear() noexcept {}
