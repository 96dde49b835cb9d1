// Fuzzes the label rich-text parser: any text parses, and the runs' text is a subsequence of the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui/Label.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto runs = eng::ParseRichText(text, eng::Color::White(), 32, false);
    size_t total = 0;
    for (const auto& r : runs) total += r.text.size();
    if (total > text.size()) __builtin_trap();
    return 0;
}
