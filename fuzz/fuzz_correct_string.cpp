// Arbitrary lines through the list compression. The first eight bytes also serve as a loop
// mask for the direct form, which must agree with compressing the text list.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "image/loop_mask.h"
#include "textout/correct_string.h"

namespace {

void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_correct_string: %s\n", what);
    std::abort();
}

bool inList(char c) { return c == ' ' || c == ',' || (c >= '0' && c <= '9'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::string result = r4::correct_string(line);

    // The part before the trailing list is kept as it was.
    std::size_t cut = line.size();
    while (cut > 0 && inList(line[cut - 1])) --cut;
    require(std::string_view(result).substr(0, cut) == line.substr(0, cut), "head changed");

    if (size >= 8) {
        r4::LoopMask mask;
        for (std::size_t j = 0; j < 8; ++j) mask.bytes[j] = data[j];
        std::string head(line.substr(8));
        std::string text = head;
        r4::forEachLoop(mask, [&text](int m) { text += std::to_string(m) + ","; });
        r4::appendCompressedLoops(head, mask);
        require(head == r4::correct_string(text), "direct form differs from the text form");
    }
    return 0;
}
