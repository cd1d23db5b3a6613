#pragma once

#include <string>

namespace r4 {

// Where "Проверять запись" is kept between runs: beside "R4irev.ini", in the current folder,
// one character "1" (on) or "0" (off). "R4irev.ini" keeps its own one-line form.
inline constexpr const char* kVerifyChoiceFile = "R4irev.verify";

// True when the file holds "1". A missing file, any other content, or anything but a
// regular file (never waited on) is off.
bool readVerifyChoice(const std::string& file = kVerifyChoiceFile);

// Writes the choice through the atomic writer; empty on success, otherwise the reason.
std::string saveVerifyChoice(bool on, const std::string& file = kVerifyChoiceFile);

}  // namespace r4
