/*
 * Passes protocol and error texts to two replaceable writers and hides what a received notice says
 * after the operator's secret request. TraceLine drops its text unless traceLinesWanted agrees,
 * then sends it through maskedTraceLine, whose answer depends on the lines it saw before, so lines
 * must arrive in the order they were exchanged.
 */
#include "net/trace.h"

#include "foundation/core/codepage.h"
#include "foundation/core/globals.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace {

void toStandardError(const std::string& text) {
    std::fprintf(stderr, "brevalune: %s\n", core::utf8Text(text).c_str());
}

TraceWriter lineWriter;
TraceWriter errorWriter = toStandardError;

// The operator's "see password and e-mail address" request is answered by a notice that holds them;
// from the request to that notice, received notices are traced masked.
bool secretNoticeAwaited = false;

} // namespace

void InstallTraceWriters(TraceWriter line, TraceWriter error) {
    lineWriter = std::move(line);
    errorWriter = std::move(error);
}

void ResetTraceWriters() {
    lineWriter = nullptr;
    errorWriter = toStandardError;
    // A request still pending must not mask a notice traced after the reset.
    secretNoticeAwaited = false;
}

void TraceLine(const std::string& Text) {
    if (net::traceLinesWanted()) lineWriter(net::maskedTraceLine(Text));
}

void TraceError(const std::string& Text) {
    if (errorWriter) errorWriter(Text);
}

namespace net {

bool traceLinesWanted() {
    return SysopLevel != 0 && lineWriter;
}

std::string maskedTraceLine(const std::string& line) {
    constexpr std::string_view secretRequest = "S: @Master:7:";
    if (line.compare(0, secretRequest.size(), secretRequest) == 0) {
        secretNoticeAwaited = true;
        return line;
    }
    if (!secretNoticeAwaited || line.compare(0, 2, "R:") != 0) return line;
    for (const std::string_view notice : {" #Display:", " #Sysop:"}) {
        const std::size_t at = line.find(notice);
        if (at == std::string::npos) continue;
        // One notice uses up the request. With " #Display:" found at position 4, the first 6
        // characters stay, up to and including the #, and the mask replaces the rest.
        secretNoticeAwaited = false;
        return line.substr(0, at + 2) + "<masked>";
    }
    return line;
}

} // namespace net
