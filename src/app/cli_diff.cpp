// "diff": two settings files compared in the report's words, with diff(1)'s exit status.
#include <ostream>

#include "app/cli_args.h"
#include "app/cli_commands.h"
#include "app/cli_output.h"
#include "image/image.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "textout/diff.h"
#include "textout/text_file.h"

namespace r4 {

namespace {

constexpr int kEqual = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

bool load(const std::string& path, std::uint16_t code, Image& image, std::ostream& err) {
    image.setWordLE(region::kAccessCode, code);
    std::string reason;
    const LoadStatus status = loadSettingsFile(path, image, reason);
    if (status == LoadStatus::Loaded) return true;
    err << path << ": " << loadStatusMessage(status, reason) << '\n';
    return false;
}

}  // namespace

int runDiff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CliArgs call(args, {"--code", "--code-b", "-o", "--encoding"});
    call.expectPositional(2, "нужны два файла настроек");
    const std::uint16_t codeA = accessCodeOption(call);
    // The second file opens with the first one's code unless it is given its own.
    const std::uint16_t codeB = call.has("--code-b") ? accessCodeOption(call, "--code-b") : codeA;
    const TextEncoding encoding = encodingOption(call);
    const bool toFile = call.has("-o");
    const std::string output = outputOption(call, "");

    Image a;
    Image b;
    if (!load(call.positional()[0], codeA, a, err) || !load(call.positional()[1], codeB, b, err))
        return kTrouble;
    const std::vector<std::string> lines = differenceLines(compareLoadedImages(a, b));
    if (toFile) {
        const Cp1251Text text = encodeTextLines(lines, encoding);
        if (!text.error.empty()) {
            err << textFileErrorMessage(output, text.error) << '\n';
            return kTrouble;
        }
        // "-o -" is standard output; an output that is one of the two files is refused.
        if (writeCliOutput(output, {call.positional()[0], call.positional()[1]}, text.bytes, err) !=
            0)
            return kTrouble;
    } else {
        for (const std::string& line : lines) out << line << '\n';
    }
    return lines.empty() ? kEqual : kDifferent;
}

}  // namespace r4
