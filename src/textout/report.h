#pragma once

#include <string>
#include <vector>

#include "image/image.h"

namespace r4 {

// The configuration report as "Отчет" writes it to report.txt, one UTF-8 string per line.
// It reads the image as it stands: the caller first runs the workspace clearing (the GUI's
// ClearDesktop, or purgeAsLoaded after a file load) so that absent modules are reset.
std::vector<std::string> reportLines(const Image& image);

// The line that separates the report's sections: 89 hyphens.
inline constexpr const char* kReportSeparator =
    "-----------------------------------------------------------------------------------------";

}  // namespace r4
