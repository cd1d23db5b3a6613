/*
 * Reads and writes the verify choice as one byte, through the regular-file reader and the atomic
 * replacing writer.
 */
#include "mainwindow/verify_choice.h"

#include "image/atomic_file.h"
#include "image/regular_file.h"

namespace r4 {

bool readVerifyChoice(const std::string& file) {
    const RegularFileContent read = readRegularFile(file, 1);
    return !read.error && read.kind == FileKind::Regular && read.bytes == "1";
}

std::string saveVerifyChoice(bool on, const std::string& file) {
    // A single byte with no terminator: the file holds exactly "1" or "0", which is what the
    // reader compares against.
    const char digit = on ? '1' : '0';
    return replaceFile(file, &digit, 1);
}

}  // namespace r4
