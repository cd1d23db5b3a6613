#include <gtest/gtest.h>

#include <numeric>

#include "fakes.h"
#include "link/panel_link.h"

namespace r4::test {
namespace {

using Lines = std::vector<std::string>;

std::vector<std::uint8_t> pattern(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return bytes;
}

// The opening of every exchange, starting at `t` ms.
Lines opening(long t, char command) {
    return {std::to_string(t) + " open", std::to_string(t) + " dtr+",
            std::to_string(t + 100) + " dtr-", std::to_string(t + 200) + " clear-in",
            std::to_string(t + 200) + " cmd " + command};
}

// The 192 blocks of 64 one-byte writes, block b at `t` + 100 b.
Lines blocks(long t) {
    Lines lines;
    for (int b = 0; b < 192; ++b) lines.push_back(std::to_string(t + 100 * b) + " data 64x1");
    return lines;
}

// The clock exchange started at `t` with the test's time 09:05:03 06.12.2026; the port is
// left open.
Lines clock(long t) {
    Lines lines = opening(t, 'T');
    lines.push_back(std::to_string(t + 700) + " data 03 05 09 06 0C 1A");
    return lines;
}

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

using Fixture = LinkFixture;

struct ExchangeCase {
    const char* name;
    std::map<char, std::vector<FakePort::Reply>> replies;
    std::function<LinkOutcome(PanelLink&, Image&)> run;
    Lines line;
    std::vector<std::string> messages;
    long endsAt;
};

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

class Exchange : public testing::TestWithParam<ExchangeCase> {};

// The whole line of each exchange: opening, pauses, command bytes, data, DTR and closing.
TEST_P(Exchange, LineSequence) {
    const ExchangeCase& c = GetParam();
    Fixture f;
    f.port.replies = c.replies;
    const LinkOutcome outcome = c.run(f.link, f.image);
    EXPECT_EQ(f.port.line, c.line);
    EXPECT_EQ(outcome.ok(), c.messages.empty());
    EXPECT_EQ(outcome.message.empty() ? std::vector<std::string>{} : std::vector{outcome.message},
              c.messages);
    EXPECT_EQ(f.env.now, c.endsAt);
}

const std::vector<std::uint8_t> kPanelImage = pattern(Image::kSize, 5);

INSTANTIATE_TEST_SUITE_P(
    Link, Exchange,
    testing::Values(
        // The image after 1 s, then the clock.
        ExchangeCase{
            "PanelRead",
            {{'Q', {{1000, kPanelImage}}}},
            [](PanelLink& l, Image& i) { return l.readFromPanel(i); },
            join({opening(0, 'Q'), {"1200 dtr+", "1200 close"}, clock(1200), {"5000 close"}}),
            {},
            5000},
        // 601 polls, about 60 s; the clock is still set.
        ExchangeCase{
            "PanelReadSilent",
            {},
            [](PanelLink& l, Image& i) { return l.readFromPanel(i); },
            join({opening(0, 'Q'), {"60300 dtr+", "60300 close"}, clock(60300), {"64100 close"}}),
            {"Нет связи с МВ4"},
            64100},
        // Acknowledged after 300 ms; 500 ms later the blocks, then the clock.
        ExchangeCase{"PanelWrite",
                     {{'E', {{300, {0x06}}}}},
                     [](PanelLink& l, Image& i) { return l.writeToPanel(i); },
                     join({opening(0, 'E'),
                           {"500 clear-in", "500 clear-out"},
                           blocks(1000),
                           {"20200 close"},
                           clock(20200),
                           {"24000 dtr+", "24000 close"}}),
                     {},
                     24000},
        // No acknowledgement within 10 s: no block goes out and the clock is left alone.
        ExchangeCase{"PanelWriteNoAck",
                     {},
                     [](PanelLink& l, Image& i) { return l.writeToPanel(i); },
                     join({opening(0, 'E'), {"10200 dtr+", "10200 close"}}),
                     {"Нет связи с МВ4"},
                     10200},
        ExchangeCase{"ChipRead",
                     {{'R', {{500, kPanelImage}}}},
                     [](PanelLink& l, Image& i) { return l.readFromChip(i); },
                     join({opening(0, 'R'), {"700 dtr+", "700 close"}}),
                     {},
                     700},
        // 71 polls, about 7 s.
        ExchangeCase{"ChipReadSilent",
                     {},
                     [](PanelLink& l, Image& i) { return l.readFromChip(i); },
                     join({opening(0, 'R'), {"7300 dtr+", "7300 close"}}),
                     {"Нет связи с МВ4"},
                     7300},
        // 60 ms after the command the blocks; no acknowledgement, no clock.
        ExchangeCase{"ChipWrite",
                     {},
                     [](PanelLink& l, Image& i) { return l.writeToChip(i); },
                     join({opening(0, 'W'), blocks(260), {"19460 dtr+", "19460 close"}}),
                     {},
                     19460},
        ExchangeCase{"Clock",
                     {},
                     [](PanelLink& l, Image&) { return l.setClock(); },
                     join({clock(0), {"3800 close"}}),
                     {},
                     3800}),
    [](const testing::TestParamInfo<ExchangeCase>& info) { return info.param.name; });

// Nothing goes on the line after an opening that left the port closed.
TEST(Link, NothingIsSentWhenThePortStaysClosed) {
    Fixture f;
    f.port.opens = false;
    const LinkOutcome outcome = f.link.readFromPanel(f.image);
    EXPECT_EQ(f.port.line, (Lines{"0 open"}));
    EXPECT_EQ(outcome.status, LinkOutcome::Failed);
    EXPECT_EQ(outcome.message, "Ошибка открытия порта ");
    EXPECT_EQ(f.image, f.before);
}

TEST(Link, PanelReadReplacesTheImageWithTheFirst32768Bytes) {
    Fixture f;
    std::vector<std::uint8_t> more = kPanelImage;
    more.resize(Image::kSize + 100, 0xEE);
    // Half the image after 1 s, the rest after 2 s.
    f.port.replies['Q'] = {{1000, {more.begin(), more.begin() + 16384}},
                           {2000, {more.begin() + 16384, more.end()}}};
    EXPECT_TRUE(f.link.readFromPanel(f.image).ok());

    EXPECT_TRUE(std::equal(kPanelImage.begin(), kPanelImage.end(), f.image.data()));
    EXPECT_EQ(f.env.progressMax, 600);
    // Position 0 first, then one per poll until the image was there.
    std::vector<int> positions(21);
    std::iota(positions.begin() + 1, positions.end(), 0);
    EXPECT_EQ(f.env.positions, positions);
    EXPECT_FALSE(f.env.visible);
    EXPECT_EQ(f.env.steps, (Lines{"0 show", "2200 hide"}));
}

TEST(Link, SilentPanelLeavesTheImageAndRunsTheProgressTo600) {
    Fixture f;
    EXPECT_EQ(f.link.readFromPanel(f.image).message, "Нет связи с МВ4");
    EXPECT_EQ(f.image, f.before);
    EXPECT_EQ(f.env.positions.size(), 1u + 601u);
    EXPECT_EQ(f.env.positions.back(), 600);
    EXPECT_EQ(f.env.steps, (Lines{"0 show", "60300 hide"}));
}

// The queue counted the whole image but the read delivered less: the image is kept whole.
TEST(Link, ShortReadKeepsTheImage) {
    for (auto read : {&PanelLink::readFromPanel, &PanelLink::readFromChip}) {
        Fixture f;
        f.port.replies['Q'] = f.port.replies['R'] = {{100, kPanelImage}};
        f.port.readLimit = 32000;
        EXPECT_EQ((f.link.*read)(f.image).message, "Ошибка чтения");
        EXPECT_EQ(f.image, f.before);
        EXPECT_FALSE(f.port.isOpen());
    }
}

TEST(Link, ChipReadPollsFor7Seconds) {
    Fixture f;
    f.env.progressPosition = 33;  // the chip read does not reset it
    f.link.readFromChip(f.image);
    EXPECT_EQ(f.env.progressMax, 70);
    std::vector<int> positions(71);
    std::iota(positions.begin(), positions.end(), 0);
    EXPECT_EQ(f.env.positions, positions);
    EXPECT_EQ(f.image, f.before);
}

// Both writes send image bytes 0x0000..0x2FFF in order, nothing of the archive area, with the
// progress at block b while block b goes out.
TEST(Link, WritesSendTheConfigurationArea) {
    struct Case {
        LinkOutcome (PanelLink::*write)(const Image&, bool);
        std::size_t clockBytes;
    };
    for (const Case& c : {Case{&PanelLink::writeToPanel, 6}, Case{&PanelLink::writeToChip, 0}}) {
        Fixture f;
        f.port.replies['E'] = {{300, {0x06}}};
        EXPECT_TRUE((f.link.*c.write)(f.image, false).ok());
        ASSERT_EQ(f.port.sent.size(), 0x3000 + c.clockBytes);
        EXPECT_TRUE(std::equal(f.port.sent.begin(), f.port.sent.begin() + 0x3000, f.before.data()));
        EXPECT_EQ(f.env.progressMax, 192);
        std::vector<int> positions(193);
        std::iota(positions.begin() + 1, positions.end(), 0);
        EXPECT_EQ(f.env.positions, positions);
        EXPECT_FALSE(f.env.visible);
    }
}

TEST(Link, ClockFrameHoldsPlainNumbers) {
    struct Case {
        LocalTime time;
        std::string frame;
    };
    for (const Case& c : {Case{{2026, 12, 6, 9, 5, 3}, "03 05 09 06 0C 1A"},
                          Case{{2000, 1, 1, 0, 0, 0}, "00 00 00 01 01 00"},
                          Case{{2099, 12, 31, 23, 59, 59}, "3B 3B 17 1F 0C 63"}}) {
        Fixture f;
        f.env.time = c.time;
        EXPECT_TRUE(f.link.setClock().ok());
        EXPECT_EQ(f.port.line.end()[-2], "700 data " + c.frame);
        EXPECT_FALSE(f.port.isOpen());
    }
}

TEST(Link, ClockAdvancesAVisibleProgressBar) {
    Fixture f;
    f.link.setClock();
    EXPECT_EQ(f.env.advances, 0);
    f.env.visible = true;
    f.link.setClock();
    EXPECT_EQ(f.env.advances, 32);
}

TEST(Link, PanelWriteWithoutAckHidesTheProgress) {
    Fixture f;
    EXPECT_EQ(f.link.writeToPanel(f.image).message, "Нет связи с МВ4");
    EXPECT_TRUE(f.port.sent.empty());
    EXPECT_EQ(f.env.steps, (Lines{"0 show", "10200 hide"}));
}

// A failing port call ends the exchange with the port closed and the progress bar hidden,
// and its words reach the caller.
TEST(Link, FailureClosesThePortAndHidesTheProgress) {
    Fixture f;
    int writes = 0;
    f.port.onWrite = [&] {
        if (++writes == 200) throw std::runtime_error("line gone");
    };
    const LinkOutcome outcome = f.link.writeToChip(f.image);
    EXPECT_EQ(outcome.status, LinkOutcome::Failed);
    EXPECT_EQ(outcome.message, "line gone");
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_FALSE(f.env.visible);
    EXPECT_EQ(f.port.line.back(), "560 close");
}

}  // namespace
}  // namespace r4::test
