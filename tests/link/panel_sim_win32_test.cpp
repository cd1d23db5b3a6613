// The exchanges through the Windows backend over a real line: scripts/cross-test starts
// panel-sim on a pseudo-terminal, points Wine's COM1 at it and names the simulator's files in
// R4IREV_SIM_IMAGE (what it sends) and R4IREV_SIM_OUT (where it writes what it receives).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "link/com_port_link.h"
#include "link/panel_link.h"
#include "link/system_time.h"
#include "real_link_environment.h"

namespace r4 {
namespace {

namespace fs = std::filesystem;

using test::readAll;
using RealEnvironment = test::RealLinkEnvironment;

class PanelSimOverCom1 : public testing::Test {
  protected:
    void SetUp() override {
        const char* image = std::getenv("R4IREV_SIM_IMAGE");
        const char* out = std::getenv("R4IREV_SIM_OUT");
        if (image == nullptr || out == nullptr)
            GTEST_SKIP() << "no simulator on COM1 (scripts/cross-test starts one)";
        image_ = image;
        out_ = out;
        configureForPanel(comPort_);
        comPort_.setPort(COM1);
    }

    fs::path image_, out_;
    TComPort comPort_;
    ComPortLink port_{comPort_};
    RealEnvironment env_;
    PanelLink link_{port_, env_};
};

TEST_F(PanelSimOverCom1, PanelReadBringsTheWholeImage) {
    Image image;
    const LinkOutcome outcome = link_.readFromPanel(image);
    EXPECT_TRUE(outcome.ok() && outcome.message.empty()) << outcome.message;
    const std::vector<std::uint8_t> sent = readAll(image_);
    ASSERT_EQ(sent.size(), Image::kSize);
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), image.data()));
    EXPECT_FALSE(comPort_.IsOpen());
}

// About 19.5 s: the block pacing is the protocol's.
TEST_F(PanelSimOverCom1, ChipWriteDeliversTheConfigurationArea) {
    Image image;
    for (std::size_t i = 0; i < Image::kSize; ++i)
        image.setByte(i, static_cast<std::uint8_t>((i >> 8) ^ (i * 31)));
    const LinkOutcome outcome = link_.writeToChip(image);
    EXPECT_TRUE(outcome.ok()) << outcome.message;
    for (int i = 0; i < 50 && !fs::exists(out_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<std::uint8_t> received = readAll(out_);
    ASSERT_EQ(received.size(), 0x3000u);
    EXPECT_TRUE(std::equal(received.begin(), received.end(), image.data()));
}

}  // namespace
}  // namespace r4
