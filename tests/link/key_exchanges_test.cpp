/*
 * Runs PanelLink's key read and keypad copy over FakePort and FakeEnvironment, whose clock moves
 * only when the link sleeps, and checks three records: the port's timed line log, the
 * environment's timed steps and the returned outcome. Each exchange opens the port, pulses DTR,
 * clears input and writes one command byte, and the replies scripted for that byte are queued
 * relative to the fake time of that write.
 */
#include <gtest/gtest.h>

#include "fakes.h"
#include "link/panel_link.h"

namespace r4::test {
namespace {

using Lines = std::vector<std::string>;

struct Fixture {
    FakeEnvironment env;
    FakePort port{env};
    PanelLink link{port, env};
    // Logs "waiting" at the fake time the link calls back, so the steps show this callback comes
    // before "show".
    std::function<void()> commandSent = [this] { env.note("waiting"); };
};

// The fake times of the opening shared by every K exchange: the command goes out at 200 ms.
const Lines kOpeningK = {"0 open", "0 dtr+", "100 dtr-", "200 clear-in", "200 cmd K"};

// Takes the lines by value, so the shared opening is never changed.
Lines with(Lines lines, std::initializer_list<std::string> more) {
    lines.insert(lines.end(), more);
    return lines;
}

TEST(KeyRead, RefusedWhileThePortIsOpen) {
    Fixture f;
    f.port.open();
    f.port.line.clear();
    EXPECT_FALSE(f.link.readKey(f.commandSent).result.ok());
    EXPECT_TRUE(f.port.line.empty());
    EXPECT_TRUE(f.env.steps.empty());
}

// A reply split across two polls still makes one key.
TEST(KeyRead, GathersTheEightBytes) {
    Fixture f;
    // The command goes out at 200 ms, so the parts arrive at 250 and 350 ms. Two 100 ms steps end
    // the read at 400 ms, after positions 0, 1 and 2.
    f.port.replies['K'] = {{50, {1, 2, 3, 4, 5}}, {150, {6, 7, 8}}};
    const KeyReply reply = f.link.readKey(f.commandSent);
    EXPECT_TRUE(reply.result.ok());
    EXPECT_EQ(reply.id, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(f.port.line, with(kOpeningK, {"400 dtr+", "400 close"}));
    EXPECT_EQ(f.env.steps, (Lines{"200 waiting", "200 show", "400 hide"}));
    EXPECT_EQ(f.env.progressMax, 100);
    EXPECT_EQ(f.env.positions, (std::vector<int>{0, 1, 2}));
}

// 100 steps of 100 ms; no key is a failure without words.
TEST(KeyRead, GivesUpAfterTenSeconds) {
    Fixture f;
    // Only three of the eight bytes ever arrive, so the wait runs 100 steps, from 200 ms to 10200
    // ms.
    f.port.replies['K'] = {{50, {1, 2, 3}}};
    const KeyReply reply = f.link.readKey(f.commandSent);
    EXPECT_EQ(reply.result.status, LinkOutcome::Failed);
    EXPECT_TRUE(reply.result.message.empty());
    EXPECT_EQ(f.port.line, with(kOpeningK, {"10200 dtr+", "10200 close"}));
    EXPECT_EQ(f.env.positions.back(), 100);
    EXPECT_EQ(f.port.reads, 99);
    EXPECT_EQ(f.env.steps, (Lines{"200 waiting", "200 show", "10200 hide"}));
}

struct KeypadCase {
    const char* name;
    std::vector<FakePort::Reply> replies;
    std::string message;  // "ok" when all came
    Lines steps;          // the confirmation, with its time
};

void PrintTo(const KeypadCase& c, std::ostream* os) { *os << c.name; }

class Keypad : public testing::TestWithParam<KeypadCase> {};

std::vector<std::uint8_t> block(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
    return bytes;
}

// The status byte is read 10 ms after the command; the block after the user's OK, which in
// these cases comes 3 s later. Every way ends with DTR raised and the port closed.
TEST_P(Keypad, Copy) {
    const KeypadCase& c = GetParam();
    Fixture f;
    f.port.replies['P'] = c.replies;
    // The confirmation notes its time, then moves the fake clock 3000 ms on, as a user's delay
    // would.
    const KeypadReply reply = f.link.copyKeypad([&] {
        f.env.note("confirm");
        f.env.sleepMs(3000);
        return true;
    });
    EXPECT_EQ(reply.result.ok() ? "ok" : reply.result.message, c.message);
    EXPECT_EQ(f.env.steps, c.steps);
    // The closing time differs from case to case, so it is taken from the clock after the
    // exchange.
    const std::string end = std::to_string(f.env.now);
    EXPECT_EQ(f.port.line, (Lines{"0 open", "0 dtr+", "100 dtr-", "200 clear-in", "200 cmd P",
                                  end + " dtr+", end + " close"}));
    if (reply.result.ok()) {
        const auto expected = block(144);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reply.block.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Link, Keypad,
    testing::Values(KeypadCase{"NoStatus", {{20, {0}}}, "", {}},
                    KeypadCase{"Absent", {{5, {2}}}, "Пульт не подключен", {}},
                    KeypadCase{"Complete", {{5, {0}}, {1000, block(144)}}, "ok", {"210 confirm"}},
                    KeypadCase{"Short", {{5, {1}}, {1000, block(143)}}, "ошибка", {"210 confirm"}}),
    [](const testing::TestParamInfo<KeypadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace r4::test
