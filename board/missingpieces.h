#pragma once

// The start-up runs through routines that other units build. While one of them is not built yet its
// call throws NotBuiltYet; the start-up reports it (once) and goes on with its next step, so that the
// program still comes up with what exists. Every other failure goes its ordinary way.

#include "foundation/core/notbuilt.h"

#include <string>

void ReportMissing(const std::string& what);

template <typename Step>
void RunUnlessMissing(Step&& step) {
    try {
        step();
    } catch (const NotBuiltYet& missing) {
        ReportMissing(missing.what());
    }
}
