#include "serial/adapters.h"

#include <algorithm>
#include <regex>
#include <set>

namespace r4 {

namespace fs = std::filesystem;

std::string adapterName(const std::string& byIdName) {
    std::string name = byIdName;
    std::string bus;
    for (const auto& [prefix, label] : {std::pair{"usb-", "USB: "}, std::pair{"pci-", "PCI: "},
                                        std::pair{"platform-", "Платформа: "}}) {
        if (name.rfind(prefix, 0) == 0) {
            bus = label;
            name.erase(0, std::char_traits<char>::length(prefix));
            break;
        }
    }
    // Interface and port numbers tell nothing while the adapter has one line.
    static const std::regex suffix("(-if[0-9]+)?(-port[0-9]+)?$");
    name = std::regex_replace(name, suffix, "");
    std::replace(name.begin(), name.end(), '_', ' ');
    return bus + name;
}

namespace {

std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::vector<SerialAdapter> listAdapters(const AdapterFolders& folders) {
    std::vector<SerialAdapter> adapters;
    std::set<fs::path> reached;
    for (const fs::path& link : entries(folders.byId)) {
        std::error_code error;
        const fs::path device = fs::canonical(link, error);
        if (error) continue;  // a link left behind by an adapter that is gone
        reached.insert(device);
        const std::string id = link.filename().string();
        adapters.push_back({link.string(), device.string(), adapterName(id), id});
    }
    for (const fs::path& entry : entries(folders.dev)) {
        const std::string name = entry.filename().string();
        if (name.rfind("ttyUSB", 0) != 0 && name.rfind("ttyACM", 0) != 0) continue;
        std::error_code error;
        const fs::path device = fs::canonical(entry, error);
        if (error || reached.count(device) != 0) continue;
        adapters.push_back({entry.string(), device.string(), entry.string(), ""});
    }
    return adapters;
}

}  // namespace r4
