// The HTML parser and all its queries under arbitrary page bytes.
#include "net/htmlparser.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const THtmlParser parser(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int i = -1; i <= parser.TagCount(); ++i) {
        parser.GetTagText(i);
        parser.GetTextAfter(i);
        TTagParam param;
        parser.GetTagParam("SRC", i, param);
        TLinkParam link;
        parser.GetLinkParam(i, link);
    }
    return 0;
}
