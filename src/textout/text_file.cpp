#include "textout/text_file.h"

#include <algorithm>

#include "image/atomic_file.h"
#include "textout/cp1251.h"

namespace r4 {

Cp1251Text encodeCp1251Lines(const std::vector<std::string>& lines) {
    Cp1251Text text;
    // One conversion for the whole text: CR and LF are the same bytes in both encodings.
    std::string utf8;
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    utf8.reserve(size);
    for (const std::string& line : lines) {
        utf8 += line;
        utf8 += "\r\n";
    }
    Cp1251Conversion converted = utf8ToCp1251(utf8);
    if (!converted.error.empty()) {
        const auto line = std::count(
            utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(converted.failedAt), '\n');
        text.error = "line " + std::to_string(line + 1) + ": " + converted.error;
    } else {
        text.bytes = std::move(converted.bytes);
    }
    return text;
}

std::string writeTextFile(const std::string& path, const std::vector<std::string>& lines) {
    const Cp1251Text text = encodeCp1251Lines(lines);
    if (!text.error.empty()) return text.error;

    return replaceFile(path, text.bytes.data(), text.bytes.size());
}

std::string textFileErrorMessage(const std::string& path, const std::string& reason) {
    return "Ошибка записи файла " + path + ": " + reason;
}

}  // namespace r4
