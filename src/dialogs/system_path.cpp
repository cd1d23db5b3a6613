/*
 * Converts file names between QString and the system's raw bytes so that a name which is not valid
 * UTF-8 survives the round trip. Decoding passes runs of valid UTF-8 to QFile::decodeName and
 * turns each stray byte into a lone code point from U+DC80 to U+DCFF. Encoding passes ordinary
 * runs to QFile::encodeName and turns each such unpaired code point back into its byte.
 */
#include "dialogs/system_path.h"

#include <QByteArray>
#include <QFile>

#include "image/regular_file.h"

namespace r4 {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Only bytes 0x80..0xFF are ever escaped, since any byte below 0x80 is a complete sequence.
bool escapedByte(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// The length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one.
std::size_t utf8Length(const std::string& s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // E0 A0 80 is accepted, while E0 9F BF is refused as an overlong form and ED A0 80 as a
    // surrogate.
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the string's end counts as invalid, so its lead byte is escaped alone
    // and the following bytes are checked again.
    if (at + length > s.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string systemPath(const QString& path) {
    std::string bytes;
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            bytes += QFile::encodeName(path.mid(runStart, end - runStart)).toStdString();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // A low surrogate after a high one is half of a real character.
        const bool paired = i > 0 && path[i - 1].isHighSurrogate();
        if (!escapedByte(c) || paired) continue;
        // The run before the escaped character is encoded first, so the bytes keep their order.
        flush(i);
        bytes += static_cast<char>(c - kEscapeBase);
        runStart = i + 1;
    }
    flush(path.size());
    return bytes;
}

QString fromSystemPath(const std::string& bytes) {
    QString path;
    std::size_t runStart = 0;
    auto flush = [&](std::size_t end) {
        if (end > runStart)
            path += QFile::decodeName(
                QByteArray(bytes.data() + runStart, static_cast<qsizetype>(end - runStart)));
    };
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t n = utf8Length(bytes, i)) {
            i += n;
            continue;
        }
        flush(i);
        // Byte 0xC0, for example, becomes U+DCC0, which systemPath turns back into 0xC0.
        path += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
        runStart = ++i;
    }
    flush(bytes.size());
    return path;
}

QString shownPath(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// The name goes through its bytes, so escaped bytes reach the byte-level wholePath unchanged and
// come back escaped.
QString wholePath(const QString& path) { return fromSystemPath(wholePath(systemPath(path))); }

}  // namespace r4
