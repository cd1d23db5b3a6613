// The serial ports as Windows lists them: the registry's map of the serial devices present.
#include <windows.h>

#include <algorithm>

#include "serial/adapters.h"

namespace r4 {

namespace {

// Converts in two passes: the first call sizes the result and the second fills it. A failed sizing
// call gives an empty string.
std::string narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                          nullptr, nullptr);
    return text;
}

// The n of "COMn", or 0 for any other name.
unsigned portNumber(const std::string& name) {
    // Accepts COM with one to three digits, ignoring case: "COM3" gives 3 and "com12" gives 12,
    // while "COM", "COM1234", "COMx" and "COM0" give 0.
    if (name.size() < 4 || name.size() > 6 || _strnicmp(name.c_str(), "COM", 3) != 0) return 0;
    unsigned n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return n;
}

// The port name after "\\.\", or empty when `path` is not in the device namespace.
std::string deviceName(const std::string& path) {
    // Either slash form of the device namespace is accepted: "\\.\COM3" and "//./COM3" both give
    // "COM3". The prefix on its own gives empty.
    if (path.size() <= 4 || (path.compare(0, 4, "\\\\.\\") != 0 && path.compare(0, 4, "//./") != 0))
        return {};
    return path.substr(4);
}

}  // namespace

std::vector<SerialAdapter> listAdapters(const AdapterFolders&) {
    std::vector<SerialAdapter> adapters;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ,
                        &key) != ERROR_SUCCESS)
        return adapters;  // no serial port was ever seen
    for (DWORD i = 0;; ++i) {
        wchar_t device[256];
        wchar_t port[64];
        DWORD deviceSize = 256;
        // The value-name size is counted in characters and the data size in bytes, so the two
        // buffers are sized differently.
        DWORD portSize = sizeof port;
        DWORD type = 0;
        const LONG status = ::RegEnumValueW(key, i, device, &deviceSize, nullptr, &type,
                                            reinterpret_cast<BYTE*>(port), &portSize);
        if (status == ERROR_NO_MORE_ITEMS) break;
        // A value too long for the buffers, or one that is not a string, is skipped, and the
        // enumeration goes on with the next index.
        if (status != ERROR_SUCCESS || type != REG_SZ) continue;
        // The byte count becomes a character count, and a stored terminator, along with anything
        // after it, is cut off.
        std::wstring portName(port, portSize / sizeof(wchar_t));
        portName.erase(std::find(portName.begin(), portName.end(), L'\0'), portName.end());
        const std::string name = narrow(portName);
        // Only COMn names are listed, so the sort below and isDevicePath agree on what counts as a
        // port.
        if (portNumber(name) == 0) continue;
        adapters.push_back(
            {"\\\\.\\" + name, narrow(std::wstring(device, deviceSize)), name, name});
    }
    ::RegCloseKey(key);
    // Sorting by number rather than by text puts COM10 after COM9 and not after COM1.
    std::sort(adapters.begin(), adapters.end(), [](const SerialAdapter& a, const SerialAdapter& b) {
        return portNumber(a.name) < portNumber(b.name);
    });
    return adapters;
}

bool isDevicePath(const std::string& text) { return portNumber(deviceName(text)) != 0; }

bool devicePresent(const std::string& path) {
    std::string name = deviceName(path);
    // A bare name such as "COM3" is looked up as it is given.
    if (name.empty()) name = path;
    std::wstring wide(name.begin(), name.end());  // a port name is ASCII
    wchar_t target[512];
    // The call is nonzero only when the name maps to a device at this moment.
    return ::QueryDosDeviceW(wide.c_str(), target, 512) != 0;
}

}  // namespace r4
