// Code page 1251 through iconv.
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "textout/cp1251.h"

namespace r4 {

Cp1251Conversion utf8ToCp1251(const std::string& text) {
    Cp1251Conversion result;
    const iconv_t cd = ::iconv_open("CP1251", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        result.error = std::string("CP1251: ") + std::strerror(errno);
        return result;
    }
    // Every character of code page 1251 takes one byte, so the output never outgrows the
    // UTF-8 input.
    result.bytes.resize(text.size());
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = result.bytes.data();
    std::size_t outLeft = result.bytes.size();
    std::size_t rc = ::iconv(cd, &in, &inLeft, &out, &outLeft);
    int error = errno;
    // A conversion that stops short, or that counts an irreversible substitute, is refused.
    if (rc != static_cast<std::size_t>(-1) && (inLeft != 0 || rc != 0)) {
        rc = static_cast<std::size_t>(-1);
        error = EILSEQ;
    }
    ::iconv_close(cd);
    result.bytes.resize(result.bytes.size() - outLeft);
    if (rc == static_cast<std::size_t>(-1)) {
        result.error = std::strerror(error);
        result.failedAt = text.size() - inLeft;
        result.bytes.clear();
    }
    return result;
}

}  // namespace r4
