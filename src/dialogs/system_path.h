#pragma once

#include <QString>
#include <string>

namespace r4 {

// A file name as the system's bytes, for the Qt-free code. For a name that is valid UTF-8
// this is QFile::encodeName; a byte that is not UTF-8 (a CP1251 name on a UTF-8 system) was
// carried in the QString as U+DC00 plus the byte and is given back as that byte, so such a
// name still opens.
std::string systemPath(const QString& path);

// The reverse: QFile::decodeName for valid UTF-8; each byte of an invalid sequence becomes
// U+DC00 plus the byte, so that systemPath gives the same bytes back. QFile::decodeName
// alone turns them into U+FFFD and the name is lost.
QString fromSystemPath(const std::string& bytes);

// The name for the user's eyes: bytes that are not UTF-8 shown as U+FFFD.
QString shownPath(const std::string& bytes);

// `path` from the root (image/regular_file.h's wholePath on the name's bytes).
QString wholePath(const QString& path);

}  // namespace r4
