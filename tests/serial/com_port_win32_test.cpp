// The Windows side of the port where no line is needed: names, and failures with the system's
// own code and words. The exchange over a real line runs in scripts/cross-test.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "serial/com_port.h"

namespace r4 {
namespace {

// The system's words for an error code, as FormatMessage gives them, without the closing
// full stop and line end.
std::string windowsText(DWORD code) {
    char text[512] = {};
    const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() &&
           (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    return s;
}

TEST(ComPortWin32, PortsAreReachedThroughTheDeviceNamespace) {
    ::_putenv_s("R4IREV_COM10", "");
    TComPort port;
    EXPECT_EQ(port.DevicePath(), "\\\\.\\COM1");
    port.setPort(COM10);
    EXPECT_EQ(port.PortName(), "COM10");
    EXPECT_EQ(port.DevicePath(), "\\\\.\\COM10");
    EXPECT_EQ(port.PortHandle(), -1);
}

// scripts/cross-test makes sure COM10 is not there.
TEST(ComPortWin32, MissingPortKeepsTheSystemsCodeAndText) {
    TComPort port;
    port.setPort(COM10);
    try {
        port.OpenPort();
        FAIL() << "COM10 opened";
    } catch (const EComHandle& e) {
        EXPECT_EQ(e.code(), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(e.what(),
                  "Unable to open com port: 2 (" + windowsText(ERROR_FILE_NOT_FOUND) + ")");
        EXPECT_EQ(e.systemText(), windowsText(ERROR_FILE_NOT_FOUND));
        // The C runtime's words for errno 2 would be a different text.
        EXPECT_NE(e.systemText(), std::strerror(ENOENT));
    }
    EXPECT_FALSE(port.IsOpen());
}

TEST(ComPortWin32, OperationsOnAClosedPortRaiseWithAnInvalidHandle) {
    TComPort port;
    std::uint8_t byte = 0;
    try {
        port.ReadBuffer(&byte, 1);
        FAIL() << "read on a closed port";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.code(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.systemText(), windowsText(ERROR_INVALID_HANDLE));
    }
    EXPECT_THROW(port.BytesWaiting(), EComStatus);
    EXPECT_THROW(port.ClearInput(), EComPurge);
}

std::vector<std::uint8_t> readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The line itself, through Wine's COM1: scripts/cross-test starts panel-sim on a pseudo-
// terminal, points COM1 at it and names the simulator's files in R4IREV_SIM_IMAGE (what it
// sends for Q) and R4IREV_SIM_OUT (where it writes what W brings). Real time, a few seconds.
TEST(ComPortWin32, ImageAcrossTheLineBothWays) {
    const char* imageFile = std::getenv("R4IREV_SIM_IMAGE");
    const char* outFile = std::getenv("R4IREV_SIM_OUT");
    if (imageFile == nullptr || outFile == nullptr)
        GTEST_SKIP() << "no simulator on COM1 (scripts/cross-test starts one)";
    using namespace std::chrono_literals;

    TComPort port;
    port.setBaudRate(br57600);
    port.setEnableDTR(false);
    std::atomic<int> arrivals = 0;
    port.OnRxChar = [&](TComPort&, int) { ++arrivals; };
    port.OpenPort();
    ASSERT_TRUE(port.IsOpen());
    port.setDTR(true);  // the pseudo-terminal has no modem lines: not an error
    port.ClearInput();

    std::uint8_t byte = 0;
    EXPECT_EQ(port.ReadBuffer(&byte, 1), 0) << "a read never waits for data";
    ASSERT_EQ(port.WriteText("Q"), 1);
    // The event thread reports the arrival before anything is read.
    const auto reported = std::chrono::steady_clock::now() + 5s;
    while (arrivals == 0 && std::chrono::steady_clock::now() < reported)
        std::this_thread::sleep_for(10ms);
    EXPECT_GT(arrivals.load(), 0) << "the event thread reported no arrival";
    // The whole image is counted before it is read, as the panel read expects.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (port.BytesWaiting() < 32768 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(port.BytesWaiting(), 32768);
    std::vector<std::uint8_t> image(32768);
    ASSERT_EQ(port.ReadBuffer(image.data(), 32768), 32768);
    EXPECT_EQ(image, readAll(imageFile));

    std::vector<std::uint8_t> block(12288);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 13);
    ASSERT_EQ(port.WriteText("W"), 1);
    ASSERT_EQ(port.WriteBuffer(block.data(), static_cast<int>(block.size())), 12288);
    const auto written = std::chrono::steady_clock::now() + 10s;
    while (readAll(outFile).size() < block.size() && std::chrono::steady_clock::now() < written)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(readAll(outFile), block);
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
}

}  // namespace
}  // namespace r4
