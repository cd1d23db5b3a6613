#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "link/link_environment.h"
#include "link/system_time.h"

namespace r4::test {

// The exchanges' surroundings for a real line: real time; the window's parts are recorded.
class RealLinkEnvironment : public LinkEnvironment {
  public:
    std::int64_t steadyMs() override { return steadyMilliseconds(); }
    void sleepMs(int ms) override { sleepMilliseconds(ms); }
    LocalTime localTime() override { return currentLocalTime(); }
    void setProgressMax(int) override {}
    void setProgressPosition(int) override {}
    void showProgress() override { visible_ = true; }
    void hideProgress() override { visible_ = false; }
    bool progressVisible() const override { return visible_; }
    void advanceProgress() override {}

  private:
    bool visible_ = false;
};

// Every byte of a file; empty when it cannot be read.
inline std::vector<std::uint8_t> readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace r4::test
