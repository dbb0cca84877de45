#pragma once

// The engine and other standard-C++ code keep the window messages flowing during long work through
// this hook, which the program installs at start; with no hook installed the calls do nothing.
using PumpHook = void (*)();

void InstallPumpHook(PumpHook hook);
void RunPumpHook();
