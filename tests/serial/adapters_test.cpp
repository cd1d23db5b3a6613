#include "serial/adapters.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace r4 {
namespace {

namespace fs = std::filesystem;

TEST(Adapters, NamesAreShortened) {
    struct Case {
        const char* id;
        const char* name;
    };
    for (const Case& c : {
             Case{"usb-FTDI_FT232R_0001-if00-port0", "USB: FTDI FT232R 0001"},
             Case{"usb-1a86_USB_Serial-if00-port0", "USB: 1a86 USB Serial"},
             Case{"usb-Prolific_Technology_Inc._USB-Serial_Controller-if00",
                  "USB: Prolific Technology Inc. USB-Serial Controller"},
             Case{"pci-WCH_CH382-port1", "PCI: WCH CH382"},
             Case{"odd_name", "odd name"},
         })
        EXPECT_EQ(adapterName(c.id), c.name);
}

#ifdef _WIN32
// Windows lists the ports of its registry's serial map, by number; only a "COMn" in the
// device namespace is a remembered device path.
TEST(Adapters, WindowsPortsAreComNamesInTheDeviceNamespace) {
    const std::vector<SerialAdapter> found = listAdapters();
    for (const SerialAdapter& a : found) {
        EXPECT_EQ(a.path, "\\\\.\\" + a.name);
        EXPECT_EQ(a.id, a.name);
        EXPECT_EQ(a.name.rfind("COM", 0), 0u);
    }
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::stoi(a.name.substr(3)) < std::stoi(b.name.substr(3));
    }));
    EXPECT_TRUE(isDevicePath("\\\\.\\COM3"));
    EXPECT_TRUE(isDevicePath("\\\\.\\COM12"));
    EXPECT_FALSE(isDevicePath("\\\\.\\NUL"));
    EXPECT_FALSE(isDevicePath("C:\\dev\\COM3"));
    EXPECT_FALSE(isDevicePath("/dev/ttyUSB0"));
    EXPECT_FALSE(devicePresent("\\\\.\\COM250"));
}
#else
// (POSIX only: pseudo-terminals and udev's by-id links.)
// A by-id folder with links to pseudo-terminals, as udev makes it for USB adapters, and a
// device folder with one ttyUSB that a link reaches and one that none does.
TEST(Adapters, ListsByIdLinksThenDevicesWithoutOne) {
    const fs::path root =
        fs::temp_directory_path() / ("r4irev-adapters-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "by-id");
    fs::create_directories(root / "dev");
    int masters[2];
    std::string slaves[2];
    for (int i = 0; i < 2; ++i) {
        masters[i] = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(masters[i], 0);
        ::grantpt(masters[i]);
        ::unlockpt(masters[i]);
        slaves[i] = ::ptsname(masters[i]);
    }
    fs::create_symlink(slaves[0], root / "dev" / "ttyUSB0");
    fs::create_symlink(slaves[1], root / "dev" / "ttyACM1");
    std::ofstream(root / "dev" / "ttyS0") << "";  // not an adapter
    fs::create_symlink("../dev/ttyUSB0", root / "by-id" / "usb-FTDI_FT232R_0001-if00-port0");
    fs::create_symlink("../dev/ttyUSB7", root / "by-id" / "usb-Gone_Adapter-if00-port0");

    const std::vector<SerialAdapter> found = listAdapters({root / "by-id", root / "dev"});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "USB: FTDI FT232R 0001");
    EXPECT_EQ(found[0].path, (root / "by-id" / "usb-FTDI_FT232R_0001-if00-port0").string());
    EXPECT_EQ(found[0].device, slaves[0]);
    EXPECT_EQ(found[0].id, "usb-FTDI_FT232R_0001-if00-port0");
    EXPECT_EQ(found[1].path, (root / "dev" / "ttyACM1").string());
    EXPECT_EQ(found[1].device, slaves[1]);
    EXPECT_EQ(found[1].id, "");

    EXPECT_TRUE(listAdapters({root / "none", root / "none"}).empty());
    for (int m : masters) ::close(m);
    fs::remove_all(root);
}

#endif

}  // namespace
}  // namespace r4
