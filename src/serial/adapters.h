#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace r4 {

// A serial adapter plugged in (USB, or a serial card the system names by id). On Windows,
// every COM port present: path "\\.\COM3", device the driver's "\Device\VCP0", name and
// id "COM3".
struct SerialAdapter {
    std::string path;    // what is opened and remembered: the stable by-id link if any
    std::string device;  // the device it leads to today, e.g. /dev/ttyUSB0
    std::string name;    // as the menu shows it, e.g. "USB: FTDI FT232R 0001"
    std::string id;      // the by-id file name, empty for a device without one
};

// Where the system lists serial devices; tests point these at a folder of their own. Windows
// lists its ports in the registry and does not use them.
struct AdapterFolders {
    std::filesystem::path byId = "/dev/serial/by-id";
    std::filesystem::path dev = "/dev";
};

// The adapters present: every entry of the by-id folder that leads to a device, then each
// ttyUSB*/ttyACM* of the device folder that no by-id entry leads to. Sorted by name within
// each group. A missing folder lists nothing. On Windows: the ports of the registry's
// HARDWARE\DEVICEMAP\SERIALCOMM, by number.
std::vector<SerialAdapter> listAdapters(const AdapterFolders& folders = {});

// Whether a remembered choice names an adapter's device rather than a port number: a path
// ("/dev/...") on POSIX, "\\.\COMn" on Windows.
bool isDevicePath(const std::string& text);

// Whether the device at `path` is there now.
bool devicePresent(const std::string& path);

// The menu's name for a by-id entry: "usb-FTDI_FT232R_0001-if00-port0" gives
// "USB: FTDI FT232R 0001" (the interface and port suffixes go, blanks for underscores).
std::string adapterName(const std::string& byIdName);

}  // namespace r4
