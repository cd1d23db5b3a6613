/*
 * Compares a written image with its read-back over the configuration area alone and turns the
 * differences into the user's message.
 */
#include "link/verify.h"

#include "image/regions.h"
#include "textout/diff.h"

namespace r4 {

bool configurationEqual(const Image& sent, const Image& readBack) {
    // Stops at the first differing byte; bytes past the configuration area never count.
    for (std::size_t i = 0; i < region::kConfigAreaSize; ++i)
        if (sent.byte(i) != readBack.byte(i)) return false;
    return true;
}

std::string verifyMessage(const Image& sent, const Image& readBack) {
    const std::vector<std::string> lines = describeConfigDifferences(sent, readBack);
    if (lines.empty()) return "Запись проверена";
    std::string text = "Запись не совпадает с прочитанной: ";
    // The first difference follows the heading on its line; each later one starts a new line.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

}  // namespace r4
