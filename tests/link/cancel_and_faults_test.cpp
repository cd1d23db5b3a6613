// Cancel while an exchange waits, a line lost during an exchange, and verify after write.
#include <gtest/gtest.h>

#include <algorithm>

#include "fakes.h"
#include "image/regions.h"
#include "link/panel_link.h"
#include "link/verify.h"

namespace r4::test {
namespace {

using Lines = std::vector<std::string>;

std::vector<std::uint8_t> bytesOf(const Image& image) {
    return {image.data(), image.data() + Image::kSize};
}

using Fixture = LinkFixture;

struct WaitCase {
    const char* name;
    std::function<LinkOutcome(PanelLink&, Image&)> run;
    std::map<char, std::vector<FakePort::Reply>> replies;
};

// Each wait for the other end ends the moment a cancel comes: image unchanged, DTR raised,
// port closed, "Операция прервана", no clock exchange, the offer withdrawn.
TEST(Cancel, EndsEveryWaitAtOnce) {
    const std::vector<WaitCase> cases = {
        {"panel read", [](PanelLink& l, Image& i) { return l.readFromPanel(i); }, {}},
        {"chip read", [](PanelLink& l, Image& i) { return l.readFromChip(i); }, {}},
        {"write acknowledgement", [](PanelLink& l, Image& i) { return l.writeToPanel(i); }, {}},
        {"key", [](PanelLink& l, Image&) { return l.readKey().result; }, {}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.port.replies = c.replies;
        f.env.cancelAt = 1050;
        const LinkOutcome outcome = c.run(f.link, f.image);
        EXPECT_EQ(f.env.now, 1050);
        EXPECT_EQ(f.image, f.before);
        EXPECT_FALSE(f.port.isOpen());
        EXPECT_FALSE(f.env.visible);
        const Lines tail(f.port.line.end() - 2, f.port.line.end());
        EXPECT_EQ(tail, (Lines{std::to_string(f.env.now) + " dtr+",
                               std::to_string(f.env.now) + " close"}));
        EXPECT_EQ(outcome.status, LinkOutcome::Cancelled);
        EXPECT_EQ(outcome.message, "Операция прервана");
        EXPECT_EQ(f.env.offers.back(), std::to_string(f.env.now) + " off");
        for (const std::string& l : f.port.line) EXPECT_EQ(l.find("cmd T"), std::string::npos);
    }
}

TEST(Cancel, KeypadStatusWaitCanBeCancelled) {
    Fixture f;
    f.port.replies['P'] = {{5, {0x00}}};
    f.env.cancelAt = 0;
    EXPECT_EQ(f.link.copyKeypad({}).result.message, "Операция прервана");
    EXPECT_FALSE(f.port.isOpen());
}

// The user gives up at the keypad's instruction: nothing is read, the exchange is cancelled.
TEST(Cancel, KeypadInstructionRefused) {
    Fixture f;
    f.port.replies['P'] = {{5, {0x00}}};
    int asked = 0;
    const KeypadReply reply = f.link.copyKeypad([&] {
        ++asked;
        return false;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(reply.result.status, LinkOutcome::Cancelled);
    EXPECT_EQ(f.port.reads, 1);
    EXPECT_FALSE(f.port.isOpen());
}

// Once the blocks go out the write cannot be cancelled: it ends whole, and cancel was
// withdrawn before the first block. The chip write, which waits for nothing, never offers it.
TEST(Cancel, IsNotOfferedWhileTheBlocksGo) {
    Fixture f;
    f.port.replies['E'] = {{300, {0x06}}};
    f.env.cancelAt = 5000;
    const LinkOutcome outcome = f.link.writeToPanel(f.image);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(f.port.sent.size(), 0x3000u + 6u);
    EXPECT_TRUE(outcome.message.empty());
    EXPECT_EQ(f.env.offers, (Lines{"0 on", "500 off"}));

    Fixture chip;
    chip.env.cancelAt = 0;
    EXPECT_TRUE(chip.link.writeToChip(chip.image).ok());
    EXPECT_EQ(chip.port.sent.size(), 0x3000u);
    EXPECT_TRUE(chip.env.offers.empty());
}

// The line goes during a read: one message with the system's reason, at once, no clock
// exchange (which would fail on the lost line with a second message), port released.
TEST(LostLine, EndsTheExchangeWithOneMessage) {
    const std::vector<WaitCase> cases = {
        {"panel read", [](PanelLink& l, Image& i) { return l.readFromPanel(i); }, {}},
        {"chip read", [](PanelLink& l, Image& i) { return l.readFromChip(i); }, {}},
        {"panel write blocks",
         [](PanelLink& l, Image& i) { return l.writeToPanel(i); },
         {{'E', {{100, {0x06}}}}}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.port.replies = c.replies;
        f.port.hangUpAt = 1500;
        const LinkOutcome outcome = c.run(f.link, f.image);
        EXPECT_LE(f.env.now, 1600);
        EXPECT_EQ(f.image, f.before);
        EXPECT_EQ(outcome.status, LinkOutcome::Failed);
        EXPECT_EQ(outcome.message,
                  "Нет связи с МВ4\n" + std::system_category().message(kLineLostError));
        EXPECT_FALSE(f.port.isOpen());
        EXPECT_FALSE(f.env.visible);
        for (const std::string& l : f.port.line) EXPECT_EQ(l.find("cmd T"), std::string::npos);
    }
}

// Any other port failure ends the exchange with the port's own words.
TEST(LostLine, OtherFailuresAreNamed) {
    Fixture f;
    f.port.onWrite = [] { throw EWriteError(kTimedOutError); };
    const LinkOutcome outcome = f.link.writeToChip(f.image);
    EXPECT_EQ(outcome.status, LinkOutcome::Failed);
    EXPECT_EQ(outcome.message, EWriteError(kTimedOutError).what());
}

// The whole image arrived (or the whole write went) and only the clock step failed: the
// exchange keeps its result and says that the clock was not set.
TEST(LostLine, DuringTheClockKeepsTheImage) {
    const std::string lost = "Нет связи с МВ4\n" + std::system_category().message(kLineLostError);
    {
        Fixture f;
        const Image panel = patternImage(9);
        f.port.replies['Q'] = {{300, bytesOf(panel)}};
        f.port.hangUpAt = 1000;  // after the image, during the clock's opening
        const LinkOutcome outcome = f.link.readFromPanel(f.image);
        EXPECT_TRUE(outcome.ok());
        EXPECT_EQ(outcome.message, "Часы прибора не установлены\n" + lost);
        EXPECT_EQ(f.image, panel);
        EXPECT_FALSE(f.port.isOpen());
    }
    {
        Fixture f;
        f.port.replies['E'] = {{100, {0x06}}};
        f.port.hangUpAt = 20300;  // after the last block
        const LinkOutcome outcome = f.link.writeToPanel(f.image);
        EXPECT_TRUE(outcome.ok());
        EXPECT_EQ(outcome.message, "Часы прибора не установлены\n" + lost);
        EXPECT_EQ(f.port.sent.size(), 0x3000u);
    }
}

// The port is held from the first command to the end of the last step, whatever happens.
TEST(Link, HoldsThePortForTheWholeExchange) {
    struct HoldingPort : FakePort {
        using FakePort::FakePort;
        void holdForExchange() override { line.push_back("hold"); }
        void releaseAfterExchange() noexcept override { line.push_back("release"); }
    };
    for (bool lost : {false, true}) {
        FakeEnvironment env;
        HoldingPort port(env);
        PanelLink link(port, env);
        port.replies['E'] = {{100, {0x06}}};
        port.replies['Q'] = {{800, bytesOf(patternImage(1))}};
        if (lost) port.hangUpAt = 5000;
        link.writeToPanel(patternImage(1), true);
        EXPECT_EQ(port.line.front(), "hold");
        EXPECT_EQ(port.line.back(), "release");
        // Holds nest: the first is let go only at the very end.
        int holds = 0;
        for (std::size_t i = 0; i < port.line.size(); ++i) {
            holds += port.line[i] == "hold" ? 1 : port.line[i] == "release" ? -1 : 0;
            EXPECT_EQ(holds == 0, i + 1 == port.line.size()) << i << ": " << port.line[i];
        }
    }
}

// The write is read back with the matching read into a buffer of its own: the workspace
// is not replaced, and the outcome is one message.
TEST(Verify, ReadsBackAndCompares) {
    struct Case {
        const char* name;
        bool chip;
        std::size_t corrupt;  // 0: the device stores what it got
        bool equal;
    };
    for (const Case& c : {Case{"panel", false, 0, true}, Case{"chip", true, 0, true},
                          Case{"panel corrupt", false, region::kSlotTable + 4, false},
                          Case{"chip corrupt", true, region::kAccessCode, false}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Image stored = f.image;
        for (std::size_t i = 0x3000; i < Image::kSize; ++i) stored.setByte(i, 0x55);
        if (c.corrupt != 0) stored.setByte(c.corrupt, stored.byte(c.corrupt) ^ 0x10);
        f.port.replies['E'] = {{100, {0x06}}};
        f.port.replies[c.chip ? 'R' : 'Q'] = {{800, bytesOf(stored)}};
        const LinkOutcome outcome =
            c.chip ? f.link.writeToChip(f.image, true) : f.link.writeToPanel(f.image, true);
        EXPECT_EQ(outcome.status, c.equal ? LinkOutcome::Ok : LinkOutcome::Mismatch);
        EXPECT_EQ(f.image, f.before);
        EXPECT_EQ(outcome.message, verifyMessage(f.image, stored));
        EXPECT_EQ(outcome.message == "Запись проверена", c.equal);
        // The panel's read-back has its clock exchange, as every panel read.
        int clocks = 0;
        for (const std::string& l : f.port.line) clocks += l.find("cmd T") != std::string::npos;
        EXPECT_EQ(clocks, c.chip ? 0 : 2);
    }
}

// A read-back that fails or is cancelled leaves the write done: each has its own outcome,
// and the whole says what happened to the write.
TEST(Verify, AReadBackThatFailsOrIsCancelledLeavesTheWriteDone) {
    Fixture f;
    PanelLink::WriteSteps steps = f.link.writeAndVerify(f.image, true, true);
    EXPECT_EQ(f.port.sent.size(), 0x3000u);  // the blocks went whole
    EXPECT_TRUE(steps.written.ok());
    ASSERT_TRUE(steps.verified);
    EXPECT_EQ(steps.verified->status, LinkOutcome::Failed);
    EXPECT_FALSE(steps.readBack);
    EXPECT_EQ(steps.outcome().status, LinkOutcome::Failed);
    EXPECT_EQ(steps.outcome().message,
              "Запись выполнена, но проверить ее не удалось.\nНет связи с МВ4");

    Fixture cancelled;
    cancelled.env.cancelAt = 25000;  // the blocks take about 19.3 s
    steps = cancelled.link.writeAndVerify(cancelled.image, true, true);
    EXPECT_EQ(steps.verified->status, LinkOutcome::Cancelled);
    EXPECT_EQ(steps.outcome().status, LinkOutcome::Ok);
    EXPECT_EQ(steps.outcome().message, "Запись выполнена, проверка записи прервана.");

    Fixture unverified;
    steps = unverified.link.writeAndVerify(unverified.image, true, false);
    EXPECT_FALSE(steps.verified);
    EXPECT_TRUE(steps.outcome().ok());
}

TEST(Verify, MessageNamesThePlacesInTheUsersWords) {
    struct Case {
        std::vector<std::size_t> offsets;
        std::vector<std::string> lines;  // the message's lines, or its first lines
    };
    using namespace region;
    for (const Case& c : {
             Case{{}, {"Запись проверена"}},
             Case{{0x3000, 0x7FFF}, {"Запись проверена"}},  // the archive is not written
             Case{{kSlotTable + 4, kSlotTable + 5},
                  {"Запись не совпадает с прочитанной: 2 байта отличаются", "Слоты",
                   "  слот 3: \"тип 193, номер 201\" -> \"тип 192, номер 202\""}},
             Case{{kRelayTable + 10 * 4},
                  {"Запись не совпадает с прочитанной: 1 байт отличается", "МР2",
                   "  реле 5: режим \"зо постоянно+прерывисто\" -> \"зо прерывисто\""}},
             Case{{kKeyTable, kKeyTable + 8, kKeyTable + 16, kKeyTable + 40, kAccessCode},
                  {"Запись не совпадает с прочитанной: 5 байт отличаются", "Ключи",
                   "  ключ 000: код \"38312A231C15\" -> \"38312A231C14\""}},
             Case{{kLoopTable + 3 * 9, kGroupTable + 8, kPartitions},
                  {"Запись не совпадает с прочитанной: 3 байта отличаются", "МШС2",
                   "  шлейф 10: нет -> \"звук\"", "Зоны"}},
         }) {
        Image sent = patternImage(3);
        Image back = sent;
        for (std::size_t o : c.offsets) back.setByte(o, back.byte(o) ^ 1);
        std::string expected;
        for (const std::string& line : c.lines) expected += (expected.empty() ? "" : "\n") + line;
        EXPECT_EQ(verifyMessage(sent, back).substr(0, expected.size()), expected);
        EXPECT_EQ(configurationEqual(sent, back), c.lines[0] == "Запись проверена");
    }
    // The access code is named, never printed.
    Image sent = patternImage(3);
    Image back = sent;
    back.setByte(kAccessCode, back.byte(kAccessCode) ^ 1);
    EXPECT_NE(verifyMessage(sent, back).find("код доступа изменен"), std::string::npos);
}

// The waits are measured by the clock: where every pause takes longer than asked (a busy
// machine), the image wait still ends after 60 s and the acknowledgement wait after 10 s,
// not after their number of turns.
TEST(Link, WaitsAreMeasuredByTheClock) {
    const auto endOfWait = [](const Lines& line) {
        // The first DTR raised after the opening's pulse.
        for (const std::string& l : line)
            if (l.find("dtr+") != std::string::npos && std::stol(l) > 1000) return std::stol(l);
        return -1L;
    };
    Fixture read;
    read.env.sleeps = [&](long) { read.env.now += 150; };
    EXPECT_EQ(read.link.readFromPanel(read.image).status, LinkOutcome::Failed);
    const long readEnd = endOfWait(read.port.line) - 500;  // the command went at 500 ms
    EXPECT_GE(readEnd, 60000);
    EXPECT_LT(readEnd, 60500);

    Fixture write;
    write.env.sleeps = [&](long) { write.env.now += 150; };
    EXPECT_EQ(write.link.writeToPanel(write.image).status, LinkOutcome::Failed);
    const long writeEnd = endOfWait(write.port.line) - 500;
    EXPECT_GE(writeEnd, 10000);
    EXPECT_LT(writeEnd, 10500);
}

}  // namespace
}  // namespace r4::test
