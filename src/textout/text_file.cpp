#include "textout/text_file.h"

#include <algorithm>
#include <string_view>

#include "image/atomic_file.h"
#include "textout/cp1251.h"

namespace r4 {

namespace {

// Every line followed by `end`.
std::string joinLines(const std::vector<std::string>& lines, std::string_view end) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + end.size();
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += end;
    }
    return text;
}

}  // namespace

Cp1251Text encodeCp1251Lines(const std::vector<std::string>& lines) {
    Cp1251Text text;
    // One conversion for the whole text: CR and LF are the same bytes in both encodings.
    const std::string utf8 = joinLines(lines, "\r\n");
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

Cp1251Text encodeTextLines(const std::vector<std::string>& lines, TextEncoding encoding) {
    if (encoding == TextEncoding::Cp1251CrLf) return encodeCp1251Lines(lines);
    Cp1251Text text;
    text.bytes = joinLines(lines, encoding == TextEncoding::Utf8CrLf ? "\r\n" : "\n");
    return text;
}

std::string writeTextFile(const std::string& path, const std::vector<std::string>& lines,
                          TextEncoding encoding) {
    const Cp1251Text text = encodeTextLines(lines, encoding);
    if (!text.error.empty()) return text.error;

    return replaceFile(path, text.bytes.data(), text.bytes.size());
}

std::string writeTextFile(const std::string& path, const std::vector<std::string>& lines) {
    return writeTextFile(path, lines, TextEncoding::Cp1251CrLf);
}

std::string textFileErrorMessage(const std::string& path, const std::string& reason) {
    return "Ошибка записи файла " + path + ": " + reason;
}

}  // namespace r4
