#pragma once

#include <string>
#include <vector>

namespace r4 {

// Text in the Windows Cyrillic code page 1251, each line followed by CR LF.
struct Cp1251Text {
    std::string bytes;
    std::string error;  // empty when every character had a code page 1251 form
};

// Converts UTF-8 lines. A character without a code page 1251 form, or bytes that are not
// UTF-8, make an error; nothing is ever replaced by a substitute.
Cp1251Text encodeCp1251Lines(const std::vector<std::string>& lines);

// Writes `lines` to `path` as encodeCp1251Lines gives them, through replaceFile
// (atomic_file.h): a failure leaves an older file as it was. Returns an empty string on
// success, otherwise the reason.
std::string writeTextFile(const std::string& path, const std::vector<std::string>& lines);

// How a text file is written: code page 1251 with CR LF (what the program's menus write),
// UTF-8 with LF (for scripts and Unix tools), or UTF-8 with CR LF (CSV, as RFC 4180 has it).
enum class TextEncoding { Cp1251CrLf, Utf8Lf, Utf8CrLf };

// The bytes of `lines` in `encoding`; `error` as in encodeCp1251Lines.
Cp1251Text encodeTextLines(const std::vector<std::string>& lines, TextEncoding encoding);

// writeTextFile in the given encoding, through the same replacing write.
std::string writeTextFile(const std::string& path, const std::vector<std::string>& lines,
                          TextEncoding encoding);

// The message for a failed write, for a message box or standard error.
std::string textFileErrorMessage(const std::string& path, const std::string& reason);

}  // namespace r4
