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
    std::function<void(PanelLink&, Image&)> run;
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
    c.run(f.link, f.image);
    EXPECT_EQ(f.port.line, c.line);
    EXPECT_EQ(f.env.messages, c.messages);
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
            [](PanelLink& l, Image& i) { l.readFromPanel(i); },
            join({opening(0, 'Q'), {"1200 dtr+", "1200 close"}, clock(1200), {"5000 close"}}),
            {},
            5000},
        // 601 polls, about 60 s; the clock is still set.
        ExchangeCase{
            "PanelReadSilent",
            {},
            [](PanelLink& l, Image& i) { l.readFromPanel(i); },
            join({opening(0, 'Q'), {"60300 dtr+", "60300 close"}, clock(60300), {"64100 close"}}),
            {"Нет связи с МВ4"},
            64100},
        // Acknowledged after 300 ms; 500 ms later the blocks, then the clock.
        ExchangeCase{"PanelWrite",
                     {{'E', {{300, {0x06}}}}},
                     [](PanelLink& l, Image& i) { l.writeToPanel(i); },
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
                     [](PanelLink& l, Image& i) { l.writeToPanel(i); },
                     join({opening(0, 'E'), {"10200 dtr+", "10200 close"}}),
                     {"Нет связи с МВ4"},
                     10200},
        ExchangeCase{"ChipRead",
                     {{'R', {{500, kPanelImage}}}},
                     [](PanelLink& l, Image& i) { l.readFromChip(i); },
                     join({opening(0, 'R'), {"700 dtr+", "700 close"}}),
                     {},
                     700},
        // 71 polls, about 7 s.
        ExchangeCase{"ChipReadSilent",
                     {},
                     [](PanelLink& l, Image& i) { l.readFromChip(i); },
                     join({opening(0, 'R'), {"7300 dtr+", "7300 close"}}),
                     {"Нет связи с МВ4"},
                     7300},
        // 60 ms after the command the blocks; no acknowledgement, no clock.
        ExchangeCase{"ChipWrite",
                     {},
                     [](PanelLink& l, Image& i) { l.writeToChip(i); },
                     join({opening(0, 'W'), blocks(260), {"19460 dtr+", "19460 close"}}),
                     {},
                     19460},
        ExchangeCase{"Clock",
                     {},
                     [](PanelLink& l, Image&) { EXPECT_TRUE(l.setClock()); },
                     clock(0),
                     {},
                     3800}),
    [](const testing::TestParamInfo<ExchangeCase>& info) { return info.param.name; });

TEST(Link, CommandLeavesNothingOnTheLineWhenThePortStaysClosed) {
    Fixture f;
    f.port.opens = false;
    EXPECT_FALSE(f.link.command('Q'));
    EXPECT_EQ(f.port.line, (Lines{"0 open"}));
    EXPECT_EQ(f.env.messages, (std::vector<std::string>{"Ошибка открытия порта "}));
}

TEST(Link, PanelReadReplacesTheImageWithTheFirst32768Bytes) {
    Fixture f;
    std::vector<std::uint8_t> more = kPanelImage;
    more.resize(Image::kSize + 100, 0xEE);
    // Half the image after 1 s, the rest after 2 s.
    f.port.replies['Q'] = {{1000, {more.begin(), more.begin() + 16384}},
                           {2000, {more.begin() + 16384, more.end()}}};
    f.link.readFromPanel(f.image);

    EXPECT_TRUE(std::equal(kPanelImage.begin(), kPanelImage.end(), f.image.data()));
    EXPECT_EQ(f.env.imagesReplaced, 1);
    EXPECT_EQ(f.env.progressMax, 600);
    // Position 0 first, then one per poll until the image was there.
    std::vector<int> positions(21);
    std::iota(positions.begin() + 1, positions.end(), 0);
    EXPECT_EQ(f.env.positions, positions);
    EXPECT_EQ(f.env.eventRounds, 20 + 31);  // the polls and the clock's wait
    EXPECT_FALSE(f.env.visible);
    EXPECT_EQ(f.env.steps, (Lines{"0 show", "2200 replaced", "2200 hide"}));
}

TEST(Link, SilentPanelLeavesTheImageAndRunsTheProgressTo600) {
    Fixture f;
    f.link.readFromPanel(f.image);
    EXPECT_EQ(f.image, f.before);
    EXPECT_EQ(f.env.imagesReplaced, 0);
    EXPECT_EQ(f.env.positions.size(), 1u + 601u);
    EXPECT_EQ(f.env.positions.back(), 600);
    EXPECT_EQ(f.env.steps, (Lines{"0 show", "60300 message Нет связи с МВ4", "60300 hide"}));
}

// The queue counted the whole image but the read delivered less: the image is kept whole.
TEST(Link, ShortReadKeepsTheImage) {
    for (auto read : {&PanelLink::readFromPanel, &PanelLink::readFromChip}) {
        Fixture f;
        f.port.replies['Q'] = f.port.replies['R'] = {{100, kPanelImage}};
        f.port.readLimit = 32000;
        (f.link.*read)(f.image);
        EXPECT_EQ(f.image, f.before);
        EXPECT_EQ(f.env.messages, (std::vector<std::string>{"Ошибка чтения"}));
        EXPECT_EQ(f.env.imagesReplaced, 0);
        EXPECT_FALSE(f.port.isOpen());
    }
}

TEST(Link, ChipReadPollsWithoutProcessingEvents) {
    Fixture f;
    f.env.progressPosition = 33;  // the chip read does not reset it
    f.link.readFromChip(f.image);
    EXPECT_EQ(f.env.progressMax, 70);
    std::vector<int> positions(71);
    std::iota(positions.begin(), positions.end(), 0);
    EXPECT_EQ(f.env.positions, positions);
    EXPECT_EQ(f.env.eventRounds, 0);
    EXPECT_EQ(f.image, f.before);
}

// Both writes send image bytes 0x0000..0x2FFF in order, nothing of the archive area, as they
// were when the write began, with the progress at block b while block b goes out.
TEST(Link, WritesSendTheConfigurationArea) {
    struct Case {
        bool (PanelLink::*write)(const Image&, bool);
        std::size_t clockBytes;
        int eventRounds;
    };
    for (const Case& c :
         {Case{&PanelLink::writeToPanel, 6, 3 + 192 + 31}, Case{&PanelLink::writeToChip, 0, 0}}) {
        Fixture f;
        f.port.replies['E'] = {{300, {0x06}}};
        // An edit made while the blocks go out does not reach this write.
        f.env.sleeps = [&](long now) {
            if (now > 5000) f.image.setByte(0x2FFF, 0xAB);
        };
        (f.link.*c.write)(f.image, false);
        ASSERT_EQ(f.port.sent.size(), 0x3000 + c.clockBytes);
        EXPECT_TRUE(std::equal(f.port.sent.begin(), f.port.sent.begin() + 0x3000, f.before.data()));
        EXPECT_EQ(f.env.progressMax, 192);
        std::vector<int> positions(193);
        std::iota(positions.begin() + 1, positions.end(), 0);
        EXPECT_EQ(f.env.positions, positions);
        EXPECT_EQ(f.env.eventRounds, c.eventRounds);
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
        f.link.setClock();
        EXPECT_EQ(f.port.line.back(), "700 data " + c.frame);
        EXPECT_TRUE(f.port.isOpen());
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
    f.link.writeToPanel(f.image);
    EXPECT_TRUE(f.port.sent.empty());
    EXPECT_EQ(f.env.steps, (Lines{"0 show", "10200 message Нет связи с МВ4", "10200 hide"}));
    EXPECT_EQ(f.env.eventRounds, 100);
}

// A menu click handled while an exchange waits must not start a second one on the same line.
TEST(Link, ExchangeStartedWhileAnotherWaitsDoesNothing) {
    Fixture f;
    f.port.replies['Q'] = {{1000, kPanelImage}};
    Image other;
    int nested = 0;
    f.env.onEvents = [&] {
        if (nested++ > 0) return;
        EXPECT_TRUE(f.link.busy());
        const std::size_t before = f.port.line.size();
        f.link.readFromPanel(other);
        f.link.writeToPanel(other);
        f.link.readFromChip(other);
        f.link.writeToChip(other);
        EXPECT_FALSE(f.link.setClock());
        EXPECT_EQ(f.link.readKey().outcome, KeyReply::Refused);
        EXPECT_EQ(f.link.copyKeypad().outcome, KeypadReply::Refused);
        EXPECT_EQ(f.port.line.size(), before);
    };
    f.link.readFromPanel(f.image);
    EXPECT_FALSE(f.link.busy());
    EXPECT_TRUE(std::equal(kPanelImage.begin(), kPanelImage.end(), f.image.data()));
    EXPECT_EQ(other, Image());
    EXPECT_TRUE(f.link.setClock());
}

// A failing port call ends the exchange with the port closed and the progress bar hidden,
// and the failure reaches the caller.
TEST(Link, FailureClosesThePortAndHidesTheProgress) {
    Fixture f;
    int writes = 0;
    f.port.onWrite = [&] {
        if (++writes == 200) throw std::runtime_error("line gone");
    };
    EXPECT_THROW(f.link.writeToChip(f.image), std::runtime_error);
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_FALSE(f.env.visible);
    EXPECT_EQ(f.port.line.back(), "560 close");
    EXPECT_FALSE(f.link.busy());
}

}  // namespace
}  // namespace r4::test
