#pragma once

#include <string>

#include "app/cli_args.h"
#include "textout/text_file.h"

namespace r4 {

// The text file encoding of "--encoding": "utf-8" gives UTF-8 with LF line ends, "cp1251"
// (the default) code page 1251 with CR LF as the program's menus write. Raises CliUsageError
// for any other name.
TextEncoding encodingOption(const CliArgs& args);

// The -o path, or `fallback` when not given; an empty path is a wrong call.
std::string outputOption(const CliArgs& args, const std::string& fallback);

}  // namespace r4
