#pragma once

// The protocol trace: the exchanged messages and the errors of the online client. The trace window
// installs its two writers when it is created; until then error lines go to standard error and
// protocol lines are dropped. Texts are Windows-1252 byte strings.

#include <functional>
#include <string>

using TraceWriter = std::function<void(const std::string& Text)>;

// Either writer may be empty: that kind of line is then dropped.
void InstallTraceWriters(TraceWriter line, TraceWriter error);
// Back to the start-up state (errors to standard error, protocol lines dropped).
void ResetTraceWriters();

// A protocol line ("S: ..." sent, "R: ..." received); recorded for operator accounts only.
void TraceLine(const std::string& Text);
void TraceError(const std::string& Text);

namespace net {

// Whether a protocol line would be kept, so that senders skip building lines nobody records.
bool traceLinesWanted();

// A protocol line as the trace shows it. Sent lines arrive with their secret fields already masked
// (`maskedForTrace`); after the operator's request for a player's password and e-mail address the
// notice that answers it is shown as "<masked>" after its " #"; later lines show as they are.
std::string maskedTraceLine(const std::string& line);

} // namespace net
