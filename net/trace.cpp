#include "net/trace.h"

#include "foundation/core/codepage.h"
#include "foundation/core/globals.h"

#include <cstdio>
#include <utility>

namespace {

void toStandardError(const std::string& text) {
    std::fprintf(stderr, "brevalune: %s\n", core::utf8Text(text).c_str());
}

TraceWriter lineWriter;
TraceWriter errorWriter = toStandardError;

} // namespace

void InstallTraceWriters(TraceWriter line, TraceWriter error) {
    lineWriter = std::move(line);
    errorWriter = std::move(error);
}

void ResetTraceWriters() {
    lineWriter = nullptr;
    errorWriter = toStandardError;
}

void TraceLine(const std::string& Text) {
    if (net::traceLinesWanted()) lineWriter(Text);
}

void TraceError(const std::string& Text) {
    if (errorWriter) errorWriter(Text);
}

namespace net {

bool traceLinesWanted() {
    return SysopLevel != 0 && lineWriter;
}

} // namespace net
