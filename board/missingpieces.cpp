/*
 * Passes the message to the running application, or prints each distinct text once to stderr when
 * there is none.
 */
#include "board/missingpieces.h"

#include "platform/application.h"

#include <cstdio>
#include <set>

void ReportMissing(const std::string& what) {
    if (auto* application = platform::Application::instance()) {
        application->reportException(what, true);
        return;
    }
    static std::set<std::string> reported;
    if (reported.insert(what).second) std::fprintf(stderr, "brevalune: %s\n", what.c_str());
}
