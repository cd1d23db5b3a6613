#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace r4 {

// A wrong call: the caller prints the text, then the usage, and exits with status 2.
class CliUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The arguments after a subcommand's name: options that take a value, flags, and the
// positional arguments in order; after "--" every argument is positional. Unknown, repeated
// or incomplete options raise CliUsageError.
class CliArgs {
  public:
    CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
            const std::set<std::string>& flags = {});

    bool has(const std::string& option) const { return values_.count(option) != 0; }
    // The option's value, or `fallback` when it was not given.
    std::string value(const std::string& option, const std::string& fallback = "") const;
    bool flag(const std::string& name) const { return flags_.count(name) != 0; }
    const std::vector<std::string>& positional() const { return positional_; }

    // The positionals must number exactly `count`; `missing` names the first one absent, and
    // is also the message for an empty one.
    void expectPositional(std::size_t count, const std::string& missing) const;

  private:
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
};

// An access code option (four decimal digits, one per nibble); 0000 when not given.
std::uint16_t accessCodeOption(const CliArgs& args, const std::string& option = "--code");

}  // namespace r4
