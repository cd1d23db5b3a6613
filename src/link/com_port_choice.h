#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "serial/com_types.h"

namespace r4 {

class TComPort;

// "R4irev.ini" could not be read or written; the text is the user's message ("Ошибка чтения"
// or "Ошибка записи" and the file with the reason on the next line).
class ComPortFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The "COM-порт" menu's state: which of COM1..COM9 carries the check mark (none is possible),
// or which serial adapter is chosen, and so which port the exchanges use; kept between runs
// in "R4irev.ini" as one digit, or as the adapter's device path.
// File failures raise std::system_error.
class ComPortChoice {
  public:
    // COM1 checked, as the menu is built.
    explicit ComPortChoice(std::filesystem::path iniFile = "R4irev.ini");

    // At start: a file whose first character is "1".."9" selects that port; a file holding a
    // device path (starting with "/"; "\\.\COMn" on Windows) selects that adapter when the device
    // is present, and otherwise leaves no entry checked, the port at COM1 and missingAdapter() set;
    // any other content leaves no entry checked and the port at COM1. The file is rewritten
    // only when it holds more than the digit.
    // A missing file is created holding "1"; when that fails, unsaved() says why and the
    // choice stands. A file that is not a regular file (a FIFO, a device) is not read:
    // ComPortFileError, with the choice left as it was.
    void restore();
    // COM_1Click .. COM_9Click: port n (1..9) is checked, chosen and written to the file
    // (ComPortFileError when it cannot be).
    void COM_Click(int n);
    // An adapter entry: `devicePath` is chosen, no COM entry is checked, the path is written.
    void chooseAdapter(const std::string& devicePath);
    // Removes the check mark from all nine entries.
    void COM_unchecked();

    int checked() const { return checked_; }  // 1..9, or 0 when no COM entry is checked
    TPortType port() const { return port_; }
    // The chosen adapter's device path; empty when the exchanges use port().
    const std::string& adapter() const { return adapter_; }
    // The adapter the file named at start but that was not present then; empty otherwise.
    const std::string& missingAdapter() const { return missingAdapter_; }
    const std::filesystem::path& iniFile() const { return iniFile_; }
    // Why the file missing at start could not be created; empty when it was, or was there.
    const std::string& unsaved() const { return unsaved_; }

    // Points `port` at the choice: the adapter's device, or port().
    void applyTo(TComPort& port) const;

  private:
    void select(int n);
    void saveAtStart(const std::string& content);
    void save(const std::string& content) const;

    std::filesystem::path iniFile_;
    int checked_ = 1;
    TPortType port_ = COM1;
    std::string adapter_;
    std::string missingAdapter_;
    std::string unsaved_;
};

}  // namespace r4
