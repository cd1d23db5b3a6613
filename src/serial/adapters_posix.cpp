// The serial adapters as Linux lists them: /dev/serial/by-id and the ttyUSB/ttyACM devices.
#include <algorithm>
#include <set>

#include "serial/adapters.h"

namespace r4 {

namespace fs = std::filesystem;

namespace {

// Lists the folder's entries in path order. A folder that cannot be opened gives nothing, and an
// error while reading ends the list with what was already found.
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
    // Holds the devices the by-id links lead to, so the second pass skips a tty that is already
    // listed under its stable name.
    std::set<fs::path> reached;
    for (const fs::path& link : entries(folders.byId)) {
        std::error_code error;
        // Following the link gives the real device path, which is compared against the ttys of the
        // device folder.
        const fs::path device = fs::canonical(link, error);
        if (error) continue;  // a link left behind by an adapter that is gone
        reached.insert(device);
        const std::string id = link.filename().string();
        adapters.push_back({link.string(), device.string(), adapterName(id), id});
    }
    for (const fs::path& entry : entries(folders.dev)) {
        const std::string name = entry.filename().string();
        // Only ttyUSB and ttyACM names are taken from the device folder; every other entry there
        // is skipped.
        if (name.rfind("ttyUSB", 0) != 0 && name.rfind("ttyACM", 0) != 0) continue;
        std::error_code error;
        const fs::path device = fs::canonical(entry, error);
        if (error || reached.count(device) != 0) continue;
        // Without a by-id name, the device path serves as both the path and the menu name, and the
        // id stays empty.
        adapters.push_back({entry.string(), device.string(), entry.string(), ""});
    }
    return adapters;
}

bool isDevicePath(const std::string& text) { return !text.empty() && text[0] == '/'; }

bool devicePresent(const std::string& path) {
    std::error_code error;
    // With the error-code overload, a check that fails counts as absent instead of throwing.
    return fs::exists(path, error);
}

}  // namespace r4
