/*
 * EngineProgress starts out null, and SetComputerParams throws NotBuiltYet whatever its arguments.
 */
#include "engine/computer.h"
#include "foundation/core/notbuilt.h"

EngineProgressProc EngineProgress = nullptr;

void SetComputerParams(std::uint8_t, double, double, double, double, double, double, double, double, double) {
    throw NotBuiltYet("SetComputerParams");
}
