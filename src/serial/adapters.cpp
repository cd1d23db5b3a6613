/*
 * Turns a by-id file name into the menu's label. A known bus prefix becomes a readable label, the
 * trailing interface and port parts are cut off, and underscores become blanks.
 */
#include "serial/adapters.h"

#include <algorithm>
#include <regex>

namespace r4 {

std::string adapterName(const std::string& byIdName) {
    std::string name = byIdName;
    std::string bus;
    for (const auto& [prefix, label] : {std::pair{"usb-", "USB: "}, std::pair{"pci-", "PCI: "},
                                        std::pair{"platform-", "Платформа: "}}) {
        // An rfind at position 0 tests for a prefix. Only the first matching prefix is replaced.
        if (name.rfind(prefix, 0) == 0) {
            bus = label;
            name.erase(0, std::char_traits<char>::length(prefix));
            break;
        }
    }
    // Interface and port numbers tell nothing while the adapter has one line.
    static const std::regex suffix("(-if[0-9]+)?(-port[0-9]+)?$");
    // Both groups are optional and anchored at the end, so "X-if00" gives "X" and a name without
    // them stays as it is.
    name = std::regex_replace(name, suffix, "");
    std::replace(name.begin(), name.end(), '_', ' ');
    return bus + name;
}

}  // namespace r4
