// libFuzzer target: the receive side and the dispatcher under arbitrary server bytes.
#include "inputdriver.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    inputdriver::prepare();
    const std::string problem = inputdriver::run(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
