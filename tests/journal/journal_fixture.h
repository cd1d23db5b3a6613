#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "image/image.h"
#include "journal/journal.h"
#include "temporary_dir.h"

namespace r4::test {

// An image every byte of which follows from `seed`: different seeds, different images.
inline Image journalImage(std::uint8_t seed) {
    Image image;
    for (std::size_t i = 0; i < Image::kSize; ++i)
        image.setByte(i, static_cast<std::uint8_t>(i * 7 + seed * 13 + (i >> 8)));
    return image;
}

inline JournalRecord record(JournalOperation operation, const Image* image,
                            const std::string& device = "/dev/ttyUSB0") {
    JournalRecord r;
    r.operation = operation;
    r.portName = "COM1";
    r.device = device;
    r.image = image;
    return r;
}

// One number that SQL answers for the file at `path`, asked through a connection of its own,
// as any other tool would ask.
inline std::int64_t sqlNumber(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::int64_t value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

inline std::string sqlText(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string value = "(none)";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// A journal in a folder of the test's own, on a clock that moves a minute per append.
class JournalTest : public TemporaryDirTest {
  protected:
    std::filesystem::path path_ = dir_ / "data" / "r4irev" / "journal.sqlite3";
    std::int64_t now_ = 1'800'000'000;  // 2027-01-15 08:00:00 UTC

    JournalOptions options() {
        JournalOptions o;
        o.clock = [this] { return now_ += 60; };
        return o;
    }
    Journal open() { return Journal(path_.string(), options()); }
};

}  // namespace r4::test
