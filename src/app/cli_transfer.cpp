// "read", "write" and "ports": the panel's and the chip's transfers from the command line,
// through the same exchanges as the menu entries.
#include "app/cli_transfer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>

#include "app/cli_args.h"
#include "app/cli_commands.h"
#include "app/cli_record.h"
#include "app/cli_system.h"
#include "image/atomic_file.h"
#include "image/image.h"
#include "image/modules.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "link/com_port_link.h"
#include "link/panel_link.h"
#include "link/system_time.h"
#include "serial/com_port.h"
#include "serial/port_names.h"
#include "textout/loaded_image.h"

namespace r4 {

namespace {

// A serial port with the panel's settings, owned together with its exchanges' port.
struct OwnedComPort {
    explicit OwnedComPort(const std::string& devicePath) {
        configureForPanel(port);
        port.setDevice(devicePath);
    }
    TComPort port;
};

class DevicePort : private OwnedComPort, public ComPortLink {
  public:
    explicit DevicePort(const std::string& devicePath)
        : OwnedComPort(devicePath), ComPortLink(OwnedComPort::port) {}
};

// Ctrl+C cancels while the exchange offers it; otherwise it only says why it cannot.
std::atomic<bool> interruptOffered{false};
std::atomic<bool> interruptRequested{false};

void onInterrupt() {
    if (interruptOffered) {
        interruptRequested = true;
        return;
    }
    static const char kNotNow[] = "\nСейчас прервать нельзя: обмен закончится сам.\n";
    writeStandardErrorNow(kNotNow, sizeof kNotNow - 1);
}

// Our handler for the life of one command.
class CommandInterrupts {
  public:
    CommandInterrupts() { scope_.emplace(onInterrupt); }
    ~CommandInterrupts() {
        scope_.reset();
        interruptOffered = false;
        interruptRequested = false;
    }

  private:
    std::optional<InterruptScope> scope_;
};

// The command line as the exchanges' surroundings: progress on standard error, Ctrl+C as
// cancel.
class CliEnvironment : public LinkEnvironment {
  public:
    CliEnvironment(const TransferSetup& setup, std::ostream& err) : setup_(setup), err_(err) {}

    std::int64_t steadyMs() override { return setup_.steadyMs(); }
    // In short steps while cancel is offered, so Ctrl+C ends a wait at once.
    void sleepMs(int ms) override {
        while (ms > 0) {
            const int step = interruptOffered ? std::min(ms, kInterruptStepMs) : ms;
            setup_.sleepMs(step);
            ms -= step;
            if (cancelRequested()) return;
        }
    }
    LocalTime localTime() override { return setup_.localTime(); }
    void setProgressMax(int maximum) override { max_ = maximum; }
    void setProgressPosition(int position) override {
        position_ = position;
        draw();
    }
    void showProgress() override {
        visible_ = true;
        draw();
    }
    void hideProgress() override {
        if (visible_ && setup_.progress) err_ << "\r\033[K" << std::flush;
        visible_ = false;
    }
    bool progressVisible() const override { return visible_; }
    void advanceProgress() override { setProgressPosition(position_ + 1); }
    void cancelOffered(bool offered) override {
        interruptRequested = false;
        interruptOffered = offered;
    }
    bool cancelRequested() override { return interruptOffered && interruptRequested; }

  private:
    static constexpr int kInterruptStepMs = 20;

    void draw() {
        if (!visible_ || !setup_.progress || max_ <= 0) return;
        const int percent = std::min(100, position_ * 100 / max_);
        err_ << "\r" << percent << "% " << std::flush;
    }

    const TransferSetup& setup_;
    std::ostream& err_;
    int max_ = 0;
    int position_ = 0;
    bool visible_ = false;
};

std::string portOption(const CliArgs& call, const TransferSetup& setup) {
    if (!call.has("--port") || call.value("--port").empty())
        throw CliUsageError("не указан порт (--port)");
    return resolvePort(call.value("--port"), setup.folders);
}

// Keeps the port ours over several exchanges (each also holds it for itself).
class HeldPort {
  public:
    explicit HeldPort(LinkPort& port) : port_(port) { port_.holdForExchange(); }
    ~HeldPort() { port_.releaseAfterExchange(); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

  private:
    LinkPort& port_;
};

// The port as the user named it, and its device: "Порт COM3 (/dev/ttyS2)".
std::string portLine(const std::string& named, const std::string& device) {
    return named == device ? "Порт " + device : "Порт " + named + " (" + device + ")";
}

// Runs one exchange with Ctrl+C as its cancel; its message goes to the error stream, with
// the port named when the port itself failed.
LinkOutcome exchange(std::ostream& err, const std::string& port,
                     const std::function<LinkOutcome()>& run) {
    CommandInterrupts interrupts;
    const LinkOutcome outcome = run();
    if (!outcome.message.empty()) err << outcome.message << '\n';
    if (outcome.portFault) err << port << '\n';
    return outcome;
}

int read(const std::vector<std::string>& args, std::ostream& err, const TransferSetup& setup) {
    const CliArgs call(args, {"--port"}, {"--chip"});
    call.expectPositional(1, "не указан файл настроек");
    const std::string device = portOption(call, setup);
    const std::string output = call.positional()[0];
    // A read whose file cannot be written would be lost: that is found before the line is
    // touched. The check is kept until the save (it holds a FIFO's reader).
    const OutputCheck check(output);
    if (!check.writable()) {
        err << "Ошибка записи\n" << output << ": " << check.error() << '\n';
        return 1;
    }

    Image image;
    const std::unique_ptr<LinkPort> port = setup.makePort(device);
    CliEnvironment env(setup, err);
    PanelLink link(*port, env);
    const bool chip = call.flag("--chip");
    const std::string named = portLine(call.value("--port"), device);
    const LinkOutcome outcome = exchange(
        err, named, [&] { return chip ? link.readFromChip(image) : link.readFromPanel(image); });
    // The image as it came over the line, before the purge.
    CliJournal(setup.journal, {call.value("--port"), device, output, chip})
        .read(outcome, image, err);
    if (!outcome.ok()) return 1;
    // As the window holds it after the read: slots relabelled from the table, purge run.
    purgeAsLoaded(image);
    const std::string error = saveSettingsFile(output, image);
    if (!error.empty()) {
        err << "Ошибка записи\n" << output << ": " << error << '\n';
        const std::string kept = saveRescueCopy(output, image.data(), Image::kSize);
        if (!kept.empty())
            err << "Прочитанный образ сохранен в " << kept << '\n';
        else
            err << "Прочитанный образ сохранить не удалось\n";
        return 1;
    }
    return 0;
}

int write(const std::vector<std::string>& args, std::ostream& err, const TransferSetup& setup) {
    const CliArgs call(args, {"--port", "--code"},
                       {"--chip", "--verify", "--no-backup", "--allow-empty"});
    call.expectPositional(1, "не указан файл настроек");
    const std::uint16_t code = accessCodeOption(call);
    const std::string device = portOption(call, setup);

    // Loaded as "Прочитать с  диска" loads it, the workspace cleared after.
    Image image;
    image.setWordLE(region::kAccessCode, code);
    std::string reason;
    const LoadStatus status = loadSettingsFile(call.positional()[0], image, reason);
    if (status != LoadStatus::Loaded) {
        err << loadStatusMessage(status, reason) << '\n';
        return 1;
    }
    purgeAsLoaded(image);
    // A misplaced file must not blank a working panel: that takes asking for it.
    if (!call.flag("--allow-empty") && !anyModuleInSlots(image)) {
        err << "В настройках нет ни одного модуля: прибор остался бы без модулей. "
               "Чтобы записать их все же, укажите --allow-empty\n";
        return 1;
    }

    const std::unique_ptr<LinkPort> port = setup.makePort(device);
    CliEnvironment env(setup, err);
    PanelLink link(*port, env);
    const bool chip = call.flag("--chip");
    const bool verify = call.flag("--verify");
    CliJournal journal(setup.journal, {call.value("--port"), device, call.positional()[0], chip});
    // The copy before the write and the write are one stretch on the line: no other program
    // takes the port between them.
    const std::string named = portLine(call.value("--port"), device);
    std::optional<HeldPort> held;
    try {
        held.emplace(*port);
    } catch (const std::exception& e) {
        err << e.what() << '\n' << named << '\n';
        return 1;
    }
    // The device as it is, kept before it is overwritten.
    if (journal.on() && !call.flag("--no-backup")) {
        Image copy;
        const LinkOutcome read = exchange(
            err, named, [&] { return chip ? link.readFromChip(copy) : link.readFromPanel(copy); });
        if (!journal.copyBeforeWrite(read, copy, err)) return 1;
    }
    PanelLink::WriteSteps steps;
    const LinkOutcome outcome = exchange(err, named, [&] {
        steps = link.writeAndVerify(image, chip, verify);
        return steps.outcome();
    });
    journal.wrote(steps, image, err);
    // A read-back that was stopped checked nothing: a script that asked for it must not take
    // the write as checked.
    const bool unchecked = steps.verified && steps.verified->status == LinkOutcome::Cancelled;
    return outcome.ok() && !unchecked ? 0 : 1;
}

int ports(const std::vector<std::string>& args, std::ostream& out, const TransferSetup& setup) {
    const CliArgs call(args, {});
    call.expectPositional(0, "");
    for (int n = 0; n < 9; ++n) {
        const auto port = static_cast<TPortType>(n);
        out << comPortName(port) << "  " << comDevicePath(port) << '\n';
    }
    for (const SerialAdapter& a : listAdapters(setup.folders)) {
        out << a.name << "  " << a.path;
        if (a.device != a.path) out << " (" << a.device << ")";
        out << '\n';
    }
    return 0;
}

}  // namespace

TransferSetup defaultTransferSetup() {
    TransferSetup setup;
    setup.makePort = [](const std::string& path) { return std::make_unique<DevicePort>(path); };
    setup.sleepMs = sleepMilliseconds;
    setup.steadyMs = steadyMilliseconds;
    setup.localTime = currentLocalTime;
    setup.progress = standardErrorIsTerminal();
    setup.journal = journalLocation();
    return setup;
}

std::string resolvePort(const std::string& port, const AdapterFolders& folders) {
    if (port.size() == 4 && (port.rfind("COM", 0) == 0 || port.rfind("com", 0) == 0) &&
        port[3] >= '1' && port[3] <= '9')
        return comDevicePath(static_cast<TPortType>(port[3] - '1'));
    if (port.find('/') != std::string::npos) return port;
#ifdef _WIN32
    // A path in the device namespace, or a port above COM9 the list may not show.
    if (port.find('\\') != std::string::npos) return port;
    if (port.size() > 4 && _strnicmp(port.c_str(), "COM", 3) == 0 &&
        port.find_first_not_of("0123456789", 3) == std::string::npos)
        return "\\\\.\\" + port;
#endif
    for (const SerialAdapter& a : listAdapters(folders))
        if (port == a.id || port == a.name) return a.path;
    throw CliUsageError("нет такого порта: " + port + " (список: r4irev ports)");
}

int runTransfer(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err, const TransferSetup& setup) {
    if (command == "read") return read(args, err, setup);
    if (command == "write") return write(args, err, setup);
    if (command == "ports") return ports(args, out, setup);
    throw CliUsageError("неизвестная команда: " + command);
}

int runRead(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runTransfer("read", args, out, err, defaultTransferSetup());
}

int runWrite(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runTransfer("write", args, out, err, defaultTransferSetup());
}

int runPorts(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runTransfer("ports", args, out, err, defaultTransferSetup());
}

}  // namespace r4
