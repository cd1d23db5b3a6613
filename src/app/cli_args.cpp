#include "app/cli_args.h"

namespace r4 {

CliArgs::CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                 const std::set<std::string>& flags) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded) {
            positional_.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;  // what follows is a name, even "-o" or "--help"
        } else if (valueOptions.count(a) != 0) {
            if (i + 1 >= args.size()) throw CliUsageError("после " + a + " нужно значение");
            if (values_.count(a) != 0) throw CliUsageError(a + " указан дважды");
            values_[a] = args[++i];
        } else if (flags.count(a) != 0) {
            if (!flags_.insert(a).second) throw CliUsageError(a + " указан дважды");
        } else if (a.size() > 1 && a[0] == '-') {
            throw CliUsageError("неизвестный параметр: " + a);
        } else {
            positional_.push_back(a);
        }
    }
}

std::string CliArgs::value(const std::string& option, const std::string& fallback) const {
    const auto found = values_.find(option);
    return found == values_.end() ? fallback : found->second;
}

void CliArgs::expectPositional(std::size_t count, const std::string& missing) const {
    for (const std::string& p : positional_)
        if (p.empty()) throw CliUsageError(missing);
    if (positional_.size() < count) throw CliUsageError(missing);
    if (positional_.size() > count) throw CliUsageError("лишний аргумент: " + positional_[count]);
}

std::uint16_t accessCodeOption(const CliArgs& args, const std::string& option) {
    if (!args.has(option)) return 0;
    const std::string text = args.value(option);
    std::uint16_t word = 0;
    if (text.size() != 4) throw CliUsageError("код доступа - четыре цифры: " + text);
    for (char c : text) {
        if (c < '0' || c > '9') throw CliUsageError("код доступа - четыре цифры: " + text);
        word = static_cast<std::uint16_t>(word << 4 | (c - '0'));
    }
    return word;
}

}  // namespace r4
