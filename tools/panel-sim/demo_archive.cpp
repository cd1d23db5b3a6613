#include "demo_archive.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "image/regions.h"

namespace r4::sim {

namespace {

// The ring from record 0 on, each day's events in the order of their times; the pointer
// names the newest.
class Log {
  public:
    explicit Log(Image& image) : image_(image) {}
    ~Log() {
        flush();
        image_.setWordBE(region::kArchivePointer,
                         static_cast<std::uint16_t>(region::kArchive + 16 * (next_ - 1)));
    }

    void day(int month, int day) {
        if (month == month_ && day == day_) return;  // the same day goes on
        flush();
        month_ = month;
        day_ = day;
    }

    // A dated event on some loops.
    void event(int h, int m, int s, std::uint8_t code, std::initializer_list<int> loops = {}) {
        std::array<std::uint8_t, 16> r{};
        r[0] = static_cast<std::uint8_t>(month_);
        r[1] = static_cast<std::uint8_t>(day_);
        put(r, h, m, s, code, loops);
    }
    // Arming (0x1n) or disarming (0x3n) by key `key` (from 1): the record holds the key, not
    // the date.
    void key(int h, int m, int s, std::uint8_t code, int key, std::initializer_list<int> loops) {
        std::array<std::uint8_t, 16> r{};
        r[0] = static_cast<std::uint8_t>((key - 1) >> 8);
        r[1] = static_cast<std::uint8_t>(key - 1);
        put(r, h, m, s, code, loops);
    }
    // A failed module test names a slot in place of loops.
    void failedTest(int h, int m, int s, int slot) {
        std::array<std::uint8_t, 16> r{};
        r[0] = static_cast<std::uint8_t>(month_);
        r[1] = static_cast<std::uint8_t>(day_);
        r[6] = static_cast<std::uint8_t>(slot);
        put(r, h, m, s, 0x03, {});
    }

  private:
    void put(std::array<std::uint8_t, 16>& r, int h, int m, int s, std::uint8_t code,
             std::initializer_list<int> loops) {
        r[2] = static_cast<std::uint8_t>(h);
        r[3] = static_cast<std::uint8_t>(m);
        r[4] = static_cast<std::uint8_t>(s);
        r[5] = code;
        for (int loop : loops)
            r[6 + (loop - 1) / 8] |= static_cast<std::uint8_t>(1u << ((loop - 1) % 8));
        dayRecords_.push_back(r);
    }

    void flush() {
        std::stable_sort(dayRecords_.begin(), dayRecords_.end(), [](const auto& a, const auto& b) {
            return std::make_tuple(a[2], a[3], a[4]) < std::make_tuple(b[2], b[3], b[4]);
        });
        for (const auto& r : dayRecords_) {
            if (next_ >= region::kArchiveRecords) break;
            const std::size_t at = region::kArchive + 16 * static_cast<std::size_t>(next_++);
            for (std::size_t i = 0; i < r.size(); ++i) image_.setByte(at + i, r[i]);
        }
        dayRecords_.clear();
    }

    Image& image_;
    std::vector<std::array<std::uint8_t, 16>> dayRecords_;
    int next_ = 0;
    int month_ = 1;
    int day_ = 1;
};

constexpr std::uint8_t kArm = 0x11;     // "взятие 01"
constexpr std::uint8_t kDisarm = 0x31;  // "снятие 01"
constexpr std::uint8_t kArmNotReady = 0x06;
constexpr std::uint8_t kOpenWire = 0x04;
constexpr std::uint8_t kFaultCleared = 0x08;
constexpr std::uint8_t kAlarm = 0x62;
constexpr std::uint8_t kAlarmCleared = 0x68;

// A small stable spread of seconds and minutes.
int jitter(int day, int salt, int range) { return (day * 37 + salt * 11) % range; }

}  // namespace

void writeDemoArchive(Image& image) {
    Log log(image);
    static constexpr int kDaysIn[] = {0, 31, 28, 31};
    // The panel is switched on and set up early on 2 February, before the staff come.
    log.day(2, 2);
    log.event(7, 40, 3, 0x83);   // включение
    log.event(7, 40, 5, 0xB9);   // изменение даты
    log.event(7, 40, 12, 0xB5);  // изменено время
    log.event(7, 41, 30, 0xB2);  // вскрытие корпуса
    log.event(7, 58, 2, 0xB6);   // изменены настройки
    log.event(8, 2, 45, 0xB1);   // закрытие корпуса
    log.failedTest(8, 3, 1, 5);  // the line module not yet answering
    log.event(8, 20, 0, 0xB8);   // чтение настроек

    int month = 2;
    int day = 2;
    for (int n = 0; n < 42; ++n) {
        log.day(month, day);
        const int weekday = n % 7;  // 2 February: a Monday
        const int staff = 1 + n % 3;
        if (weekday < 5) {
            log.key(8, 50 + jitter(n, 1, 9), jitter(n, 2, 60), kDisarm, staff,
                    {1, 2, 3, 4, 5, 6, 7, 8});
            log.key(9, 2 + jitter(n, 3, 8), jitter(n, 4, 60), kDisarm + 1, 2,
                    {9, 10, 11, 12, 13, 14, 15, 16});
            // A window on loop 4 is often left open at closing time.
            if (n % 2 == 0) log.event(18, 4, jitter(n, 5, 60), kArmNotReady, {4});
            log.key(17, 55 + jitter(n, 6, 4), jitter(n, 7, 60), kArm + 1, 2,
                    {9, 10, 11, 12, 13, 14, 15, 16});
            log.key(18, 10 + jitter(n, 8, 9), jitter(n, 9, 60), kArm, staff,
                    {1, 2, 3, 4, 5, 6, 7, 8});
        } else if (weekday == 5) {
            log.key(11, 2, jitter(n, 10, 60), kDisarm, 3, {1, 2, 3, 4, 5, 6, 7, 8});
            if (n == 19) log.event(11, 2, 40, 0x70, {});  // a panic button pressed by mistake
            log.key(11, 48, jitter(n, 11, 60), kArm, 3, {1, 2, 3, 4, 5, 6, 7, 8});
        }
        // The wire of loop 12 breaks now and then in the third week.
        if (n >= 14 && n < 21) {
            for (int k = 0; k < 3; ++k) {
                log.event(13 + k * 3, 10 + jitter(n, k, 40), jitter(n, k + 20, 60), kOpenWire,
                          {12});
                log.event(13 + k * 3, 52, jitter(n, k + 30, 60), kFaultCleared, {12});
            }
        }
        // A night of alarms on loop 5, then the response group.
        if (n == 10) {
            for (int k = 0; k < 9; ++k) {
                log.event(2, 13 + 3 * k, 7 + k, kAlarm, {5});
                log.event(2, 14 + 3 * k, 40, kAlarmCleared, {5});
            }
            log.event(2, 31, 0, 0xA1, {});  // ГЗ 01: the response group on site
            log.event(2, 44, 0, 0x64, {5, 6});
        }
        // Mains failure and restoration, the battery running low meanwhile.
        if (n == 23) {
            log.event(14, 2, 11, 0xB3);
            log.event(19, 35, 2, 0x00);
            log.event(20, 58, 40, 0x80);
            log.event(21, 15, 9, 0xB4);
            log.event(21, 15, 12, 0x83);
        }
        if (n == 24) log.event(6, 30, 0, 0xB0);
        // Service visit: the case opened, settings changed.
        if (n == 29) {
            log.event(10, 31, 5, 0xB2);
            log.event(10, 33, 0, 0x51);  // монтер 01
            log.event(10, 40, 20, 0xB6);
            log.event(10, 45, 51, 0xB1);
        }
        // The link to the monitoring station lost for half an hour at night.
        if (n == 33) {
            log.event(3, 12, 30, 0xC0);
            log.event(3, 13, 0, 0xB7);
            log.event(3, 41, 45, 0xC8);
        }
        if (++day > kDaysIn[month]) {
            day = 1;
            ++month;
        }
    }
}

}  // namespace r4::sim
