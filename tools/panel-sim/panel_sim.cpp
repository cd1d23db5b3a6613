// panel-sim: the МВ-4 interface module and the panel behind it, on a pseudo-terminal.
//
// Prints the device path of the terminal's slave side on its first line; point the tool at
// it with R4IREV_COM1=<path>. Then answers the command bytes as the module does:
//   Q, R  send the 32768-byte image          E  ack one byte, then take 12288 bytes
//   W     take 12288 bytes                   T  take the 6-byte clock frame
//   K     send an 8-byte key                 P  send a status byte, then 144 keypad bytes
// DTR is ignored: a pseudo-terminal has no modem lines.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "demo_image.h"
#include "image/keys.h"
#include "image/regions.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kImageSize = r4::Image::kSize;
constexpr std::size_t kConfigSize = r4::region::kConfigAreaSize;
constexpr int kGapMs = 2000;  // longer than any pause inside a transfer

const char* const kUsage =
    "usage: panel-sim [options]\n"
    "  --image FILE          send this 32768-byte image for Q and R (default: a demo image)\n"
    "  --out FILE            write the 12288 bytes of each completed E or W to FILE\n"
    "  --key HEX             the 8-byte key for K, 16 hex digits (default: a demo key)\n"
    "  --keypad FILE         the 144 bytes for P (default: generated codes)\n"
    "  --keypad-status N     the status byte for P; 2 means no keypad (default 0)\n"
    "  --keypad-delay MS     pause between the status byte and the 144 bytes (default 200)\n"
    "  --reply-delay MS      pause before answering Q, R and K (default 0)\n"
    "  --silent CMDS         do not answer these commands, e.g. QEK (E: no ack)\n"
    "  --baud N              send at the pace of a line at N bit/s (10 bits a byte),\n"
    "                        e.g. 57600; default: as fast as the terminal takes it\n"
    "  --hang-up-after N     on Q or R send N bytes of the image, then hang up the line\n"
    "  --corrupt OFFSET      store byte OFFSET (0..12287, decimal or 0x hex) of each E or W\n"
    "                        with its lowest bit flipped, as a failing memory would\n"
    "  --garble N            a noisy line: every Nth byte from the tool arrives with its\n"
    "                        lowest bit flipped (counted over the whole run, commands too)\n"
    "  --echo                a line that echoes every byte from the tool back to it\n";

struct Options {
    r4::Image image = r4::sim::demoImage();
    std::string out;
    Bytes key;
    Bytes keypad;
    int keypadStatus = 0;
    int keypadDelayMs = 200;
    int replyDelayMs = 0;
    std::string silent;
    int baud = 0;           // 0: no pacing
    long hangUpAfter = -1;  // bytes of a Q or R before the line goes
    long corrupt = -1;      // offset of the stored byte to spoil
    long garble = 0;        // every garble-th byte from the tool arrives spoiled; 0: none
    bool echo = false;      // the line sends back what the tool sends
};

[[noreturn]] void die(const std::string& text) {
    std::fprintf(stderr, "panel-sim: %s\n", text.c_str());
    std::exit(2);
}

// A wrong call: the reason, then the usage.
[[noreturn]] void usageError(const std::string& text) { die(text + "\n" + kUsage); }

void log(const std::string& text) {
    std::fprintf(stderr, "panel-sim: %s\n", text.c_str());
    std::fflush(stderr);
}

Bytes readFile(const std::string& path, std::size_t size) {
    // A FIFO or a device would block or never end: only a regular file is read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        usageError("cannot open " + path + ": not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) usageError("cannot open " + path + ": " + std::strerror(errno));
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != size)
        usageError(path + " holds " + std::to_string(bytes.size()) + " bytes, not " +
                   std::to_string(size));
    return bytes;
}

Bytes parseHex(const std::string& text) {
    Bytes bytes;
    if (text.size() % 2 != 0) usageError("odd number of hex digits: " + text);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (*end != '\0') usageError("not a hex number: " + text);
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

int parseNumber(const std::string& text, int base = 10) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, base);
    if (text.empty() || *end != '\0' || value < 0 || value > 600000)
        usageError("bad number: " + text);
    return static_cast<int>(value);
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (name == "--echo") {
            o.echo = true;
            continue;
        }
        static const char* const kValueOptions[] = {
            "--image",         "--out",           "--key",         "--keypad",
            "--keypad-status", "--keypad-delay",  "--reply-delay", "--silent",
            "--baud",          "--hang-up-after", "--corrupt",     "--garble"};
        if (std::find(std::begin(kValueOptions), std::end(kValueOptions), name) ==
            std::end(kValueOptions))
            usageError("unknown option " + name);
        if (i + 1 >= argc) usageError("missing value for " + name);
        const std::string value = argv[++i];
        if (name == "--image") {
            const Bytes bytes = readFile(value, kImageSize);
            std::copy(bytes.begin(), bytes.end(), o.image.data());
        } else if (name == "--out") {
            o.out = value;
        } else if (name == "--key") {
            o.key = parseHex(value);
            if (o.key.size() != 8) usageError("--key needs 16 hex digits");
        } else if (name == "--keypad") {
            o.keypad = readFile(value, 144);
        } else if (name == "--keypad-status") {
            o.keypadStatus = parseNumber(value) & 0xFF;
        } else if (name == "--keypad-delay") {
            o.keypadDelayMs = parseNumber(value);
        } else if (name == "--reply-delay") {
            o.replyDelayMs = parseNumber(value);
        } else if (name == "--silent") {
            o.silent = value;
        } else if (name == "--baud") {
            o.baud = parseNumber(value);
            if (o.baud == 0) usageError("--baud needs a rate above 0");
        } else if (name == "--hang-up-after") {
            o.hangUpAfter = parseNumber(value);
        } else if (name == "--garble") {
            o.garble = parseNumber(value);
            if (o.garble == 0) usageError("--garble needs a count above 0");
        } else if (name == "--corrupt") {
            o.corrupt = parseNumber(value, 0);
            if (o.corrupt >= static_cast<long>(kConfigSize))
                usageError("--corrupt needs an offset below 12288");
        } else {
            usageError("unknown option " + name);
        }
    }
    if (o.key.empty()) {
        // Family 0x01, six code bytes, and the check byte the reader would send.
        o.key = {0x01, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
        o.key.push_back(r4::oneWireCrc8(o.key));
    }
    if (o.keypad.empty()) {
        // 24 codes whose first byte is the code's number, so a copy is easy to check.
        for (int code = 1; code <= 24; ++code)
            o.keypad.insert(o.keypad.end(), {std::uint8_t(code), 0x20, 0x30, 0x40, 0x50, 0x60});
    }
    return o;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class Line {
  public:
    Line(int master, const Options& o)
        : master_(master), baud_(o.baud), garble_(o.garble), echo_(o.echo) {}

    // The next byte, waiting at most `timeoutMs` (-1: for ever).
    std::optional<std::uint8_t> readByte(int timeoutMs) {
        pollfd p{master_, POLLIN, 0};
        for (;;) {
            const int ready = ::poll(&p, 1, timeoutMs);
            if (ready == 0) return std::nullopt;
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) die(std::string("poll: ") + std::strerror(errno));
            std::uint8_t byte = 0;
            const ssize_t n = ::read(master_, &byte, 1);
            if (n == 1) return onTheLine(byte);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            die(std::string("read: ") + std::strerror(errno));
        }
    }

    // `count` bytes, each within the gap time of the one before; nothing if the tool stops.
    std::optional<Bytes> receive(std::size_t count) {
        Bytes bytes;
        while (bytes.size() < count) {
            const auto byte = readByte(kGapMs);
            if (!byte) {
                log("gave up after " + std::to_string(bytes.size()) + " of " +
                    std::to_string(count) + " bytes");
                return std::nullopt;
            }
            bytes.push_back(*byte);
        }
        return bytes;
    }

    // The terminal holds a few kilobytes: this waits while the tool has not read. With a
    // rate, byte i leaves no earlier than i byte times after the first, as on a real line.
    void send(const std::uint8_t* data, std::size_t count) {
        if (baud_ == 0) return sendNow(data, count);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const double byteSeconds = 10.0 / baud_;
        constexpr std::size_t kChunk = 16;  // about a UART's FIFO
        for (std::size_t done = 0; done < count;) {
            const std::size_t n = std::min(kChunk, count - done);
            sendNow(data + done, n);
            done += n;
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(done * byteSeconds)));
        }
    }
    void sendNow(const std::uint8_t* data, std::size_t count) {
        while (count > 0) {
            const ssize_t n = ::write(master_, data, count);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) die(std::string("write: ") + std::strerror(errno));
            data += n;
            count -= static_cast<std::size_t>(n);
        }
    }
    void send(const Bytes& bytes) { send(bytes.data(), bytes.size()); }

  private:
    // What the line does to a byte from the tool on its way.
    std::uint8_t onTheLine(std::uint8_t byte) {
        if (echo_) sendNow(&byte, 1);
        if (garble_ > 0 && ++received_ % garble_ == 0) byte ^= 1;
        return byte;
    }

    int master_;
    int baud_;
    long garble_;
    bool echo_;
    long received_ = 0;
};

void takeConfiguration(Options& o, Line& line, char command) {
    const auto bytes = line.receive(kConfigSize);
    if (!bytes) return;
    std::copy(bytes->begin(), bytes->end(), o.image.data());  // a later read returns it
    if (o.corrupt >= 0) {
        o.image.data()[o.corrupt] ^= 1;
        log(std::string(1, command) + ": spoiled byte " + std::to_string(o.corrupt));
    }
    log(std::string(1, command) + ": received " + std::to_string(bytes->size()) + " bytes");
    if (o.out.empty()) return;
    std::ofstream out(o.out, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
    if (!out.flush()) die("cannot write " + o.out);
}

void serve(Options& o, Line& line) {
    for (;;) {
        const std::uint8_t command = *line.readByte(-1);
        const char c = static_cast<char>(command);
        const bool silent = c != 0 && o.silent.find(c) != std::string::npos;
        switch (c) {
            case 'Q':
            case 'R':
                if (silent) break;
                pause(o.replyDelayMs);
                if (o.hangUpAfter >= 0) {
                    line.send(o.image.data(), std::min<std::size_t>(o.hangUpAfter, kImageSize));
                    log(std::string(1, c) + ": hanging up after " + std::to_string(o.hangUpAfter) +
                        " bytes");
                    // Ending closes both sides the simulator holds: the tool's end sees the
                    // line hang up.
                    std::exit(0);
                }
                line.send(o.image.data(), kImageSize);
                break;
            case 'E':
                if (silent) break;
                line.send({0x06});
                takeConfiguration(o, line, c);
                break;
            case 'W':
                takeConfiguration(o, line, c);
                break;
            case 'T':
                if (const auto frame = line.receive(6)) {
                    char text[64];
                    const Bytes& f = *frame;
                    std::snprintf(text, sizeof text, "T: clock %02d:%02d:%02d %02d.%02d.%02d", f[2],
                                  f[1], f[0], f[3], f[4], f[5]);
                    log(text);
                }
                continue;
            case 'K':
                if (silent) break;
                pause(o.replyDelayMs);
                line.send(o.key);
                break;
            case 'P':
                if (silent) break;
                line.send({std::uint8_t(o.keypadStatus)});
                if (o.keypadStatus == 2) break;
                pause(o.keypadDelayMs);
                line.send(o.keypad);
                break;
            default: {
                char text[48];
                std::snprintf(text, sizeof text, "ignored byte 0x%02X", command);
                log(text);
                continue;
            }
        }
        log(std::string(1, c) + (silent ? ": silent" : ": answered"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        die(std::string("no pseudo-terminal: ") + std::strerror(errno));
    const char* slave = ::ptsname(master);
    if (slave == nullptr) die("no slave name");

    // Holding the slave side open keeps the line up while the tool closes and reopens it,
    // and makes it a raw line from the start.
    const int held = ::open(slave, O_RDWR | O_NOCTTY);
    termios raw{};
    if (held < 0 || ::tcgetattr(held, &raw) != 0) die(std::string(slave) + ": cannot open");
    ::cfmakeraw(&raw);
    ::cfsetspeed(&raw, B57600);
    ::tcsetattr(held, TCSANOW, &raw);

    std::printf("%s\n", slave);
    std::fflush(stdout);

    Line line(master, options);
    serve(options, line);
}
