#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace r4::test {

// A fresh folder of its own for one test, removed with all it holds when the test ends, so
// no test meets another's files and none is left behind.
class TemporaryDir {
  public:
    TemporaryDir() {
#ifdef _WIN32
        // No mkdtemp on Windows: a new folder under a random name, another name on a clash.
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = std::filesystem::temp_directory_path() / ("r4irev-" + std::to_string(random()));
            if (std::filesystem::create_directory(path_)) return;
        }
        throw std::runtime_error("no new folder in " +
                                 std::filesystem::temp_directory_path().string());
#else
        std::string name = (std::filesystem::temp_directory_path() / "r4irev-XXXXXX").string();
        if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed for " + name);
        path_ = name;
#endif
    }
    ~TemporaryDir() {
        std::error_code ignored;
        // A test may have taken the write permission away to make a write fail.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDir(const TemporaryDir&) = delete;
    TemporaryDir& operator=(const TemporaryDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A GoogleTest fixture whose tests write only into `dir_`, a folder of their own.
class TemporaryDirTest : public ::testing::Test {
  private:
    TemporaryDir temporary_;

  protected:
    const std::filesystem::path dir_ = temporary_.path();
};

}  // namespace r4::test
