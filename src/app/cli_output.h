#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace r4 {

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
