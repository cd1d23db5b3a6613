#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/cli_args.h"
#include "textout/text_file.h"

namespace r4 {

// The text file encoding of "--encoding": "utf-8" gives UTF-8 with LF line ends, "cp1251"
// (the default) code page 1251 with CR LF as the program's menus write. Raises CliUsageError
// for any other name.
TextEncoding encodingOption(const CliArgs& args);

// The -o path, or `fallback` when not given; an empty path is a wrong call.
std::string outputOption(const CliArgs& args, const std::string& fallback);
// The message when `output` (a subcommand's -o; "-" is standard output) is the same file as
// one of `inputs`, links followed (same device and inode); empty otherwise.
std::string outputIsInputMessage(const std::string& output, const std::vector<std::string>& inputs);

// Writes a subcommand's result `bytes` to `output`: "-" writes them unchanged to standard
// output (descriptor 1), anything else goes through the atomic writer. An output that is
// one of `inputs` is refused and nothing is touched. Returns the exit status: 0, or 1 after
// the message on `err`.
int writeCliOutput(const std::string& output, const std::vector<std::string>& inputs,
                   const std::string& bytes, std::ostream& err);

}  // namespace r4
