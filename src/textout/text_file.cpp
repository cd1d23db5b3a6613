#include "textout/text_file.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "image/atomic_file.h"

namespace r4 {

namespace {

class Converter {
  public:
    Converter() : cd_(::iconv_open("CP1251", "UTF-8")) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole text; false with errno set when a character cannot be converted,
    // and `failedAt` the offset of that character in `text`.
    bool convert(const std::string& text, std::string& to, std::size_t& failedAt) {
        // Every character of code page 1251 takes one byte, so the output never outgrows the
        // UTF-8 input.
        to.resize(text.size());
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* out = to.data();
        std::size_t outLeft = to.size();
        const std::size_t rc = ::iconv(cd_, &in, &inLeft, &out, &outLeft);
        to.resize(to.size() - outLeft);
        failedAt = text.size() - inLeft;
        if (rc == static_cast<std::size_t>(-1)) return false;
        // A conversion that stops short, or that counts an irreversible substitute, is refused.
        if (inLeft != 0 || rc != 0) {
            errno = EILSEQ;
            return false;
        }
        return true;
    }

  private:
    iconv_t cd_;
};

}  // namespace

Cp1251Text encodeCp1251Lines(const std::vector<std::string>& lines) {
    Cp1251Text text;
    Converter converter;
    if (!converter.ok()) {
        text.error = std::string("CP1251: ") + std::strerror(errno);
        return text;
    }
    // One conversion for the whole text: CR and LF are the same bytes in both encodings.
    std::string utf8;
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    utf8.reserve(size);
    for (const std::string& line : lines) {
        utf8 += line;
        utf8 += "\r\n";
    }
    std::size_t failedAt = 0;
    if (!converter.convert(utf8, text.bytes, failedAt)) {
        const auto line =
            std::count(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(failedAt), '\n');
        text.error = "line " + std::to_string(line + 1) + ": " + std::strerror(errno);
        text.bytes.clear();
    }
    return text;
}

Cp1251Text encodeTextLines(const std::vector<std::string>& lines, TextEncoding encoding) {
    if (encoding == TextEncoding::Cp1251CrLf) return encodeCp1251Lines(lines);
    const std::string_view end = encoding == TextEncoding::Utf8CrLf ? "\r\n" : "\n";
    Cp1251Text text;
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + end.size();
    text.bytes.reserve(size);
    for (const std::string& line : lines) {
        text.bytes += line;
        text.bytes += end;
    }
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
