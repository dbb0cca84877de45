/*
 * Keeps one process-wide callback: a new hook replaces the last, null removes it.
 */
#include "foundation/core/pumphook.h"

namespace {
PumpHook installedHook = nullptr;
}

void InstallPumpHook(PumpHook hook) {
    installedHook = hook;
}

void RunPumpHook() {
    if (installedHook) installedHook();
}
