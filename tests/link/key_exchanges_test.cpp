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
    KeyReadSteps steps{[this] { env.note("clear desktop"); }, [this] { env.note("waiting"); }};
};

const Lines kOpeningK = {"0 open", "0 dtr+", "100 dtr-", "200 clear-in", "200 cmd K"};

Lines with(Lines lines, std::initializer_list<std::string> more) {
    lines.insert(lines.end(), more);
    return lines;
}

TEST(KeyRead, RefusedWhileThePortIsOpen) {
    Fixture f;
    f.port.open();
    f.port.line.clear();
    EXPECT_EQ(f.link.readKey(f.steps).outcome, KeyReply::Refused);
    EXPECT_TRUE(f.port.line.empty());
    EXPECT_TRUE(f.env.steps.empty());
}

// A reply split across two polls still makes one key.
TEST(KeyRead, GathersTheEightBytes) {
    Fixture f;
    f.port.replies['K'] = {{50, {1, 2, 3, 4, 5}}, {150, {6, 7, 8}}};
    const KeyReply reply = f.link.readKey(f.steps);
    EXPECT_EQ(reply.outcome, KeyReply::Key);
    EXPECT_EQ(reply.id, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(f.port.line, with(kOpeningK, {"400 dtr+", "400 close"}));
    EXPECT_EQ(f.env.steps, (Lines{"0 clear desktop", "200 waiting", "200 show", "400 hide"}));
    EXPECT_EQ(f.env.progressMax, 100);
    EXPECT_EQ(f.env.positions, (std::vector<int>{0}));
    EXPECT_EQ(f.env.advances, 2);
}

// 100 steps of 100 ms; the desktop is cleared when the time is up.
TEST(KeyRead, GivesUpAfterTenSeconds) {
    Fixture f;
    f.port.replies['K'] = {{50, {1, 2, 3}}};
    EXPECT_EQ(f.link.readKey(f.steps).outcome, KeyReply::NoKey);
    EXPECT_EQ(f.port.line, with(kOpeningK, {"10200 dtr+", "10200 close"}));
    EXPECT_EQ(f.env.advances, 100);
    EXPECT_EQ(f.port.reads, 99);
    EXPECT_EQ(f.env.steps, (Lines{"0 clear desktop", "200 waiting", "200 show",
                                  "10200 clear desktop", "10200 hide"}));
    EXPECT_TRUE(f.env.messages.empty());
}

struct KeypadCase {
    const char* name;
    std::vector<FakePort::Reply> replies;
    KeypadReply::Outcome outcome;
    Lines steps;  // messages and confirmation, with their times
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
    const KeypadReply reply = f.link.copyKeypad([&] {
        f.env.note("confirm");
        f.env.sleepMs(3000);
    });
    EXPECT_EQ(reply.outcome, c.outcome);
    EXPECT_EQ(f.env.steps, c.steps);
    const std::string end = std::to_string(f.env.now);
    EXPECT_EQ(f.port.line, (Lines{"0 open", "0 dtr+", "100 dtr-", "200 clear-in", "200 cmd P",
                                  end + " dtr+", end + " close"}));
    if (c.outcome == KeypadReply::Complete) {
        const auto expected = block(144);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reply.block.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Link, Keypad,
    testing::Values(
        KeypadCase{"NoStatus", {{20, {0}}}, KeypadReply::NoReply, {}},
        KeypadCase{
            "Absent", {{5, {2}}}, KeypadReply::KeypadAbsent, {"210 message Пульт не подключен"}},
        KeypadCase{
            "Complete", {{5, {0}}, {1000, block(144)}}, KeypadReply::Complete, {"210 confirm"}},
        KeypadCase{"Short",
                   {{5, {1}}, {1000, block(143)}},
                   KeypadReply::Short,
                   {"210 confirm", "3210 message ошибка"}}),
    [](const testing::TestParamInfo<KeypadCase>& info) { return info.param.name; });

TEST(KeypadCopy, WithoutConfirmationCallbackShowsThePrompt) {
    Fixture f;
    f.port.replies['P'] = {{5, {0}}, {6, block(144)}};
    EXPECT_EQ(f.link.copyKeypad().outcome, KeypadReply::Complete);
    EXPECT_EQ(f.env.messages,
              (std::vector<std::string>{"На пульте нажмите RST, введите код пульта и нажмите F9 "
                                        "ВВОД, после выполнения пультом команды - нажмите OK "}));
}

}  // namespace
}  // namespace r4::test
