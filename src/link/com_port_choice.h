#pragma once

#include <filesystem>

#include "serial/com_types.h"

namespace r4 {

// The "COM-порт" menu's state: which of COM1..COM9 carries the check mark (none is possible)
// and which port the exchanges use, kept between runs as one digit in "R4irev.ini".
// File failures raise std::system_error.
class ComPortChoice {
  public:
    // COM1 checked, as the menu is built.
    explicit ComPortChoice(std::filesystem::path iniFile = "R4irev.ini");

    // At start: a file whose first character is "1".."9" selects that port; any other
    // content leaves no entry checked and the port at COM1. A missing file is created
    // holding "1".
    void restore();
    // COM_1Click .. COM_9Click: port n (1..9) is checked, chosen and written to the file.
    void COM_Click(int n);
    // Removes the check mark from all nine entries.
    void COM_unchecked();

    int checked() const { return checked_; }  // 1..9, or 0 when no entry is checked
    TPortType port() const { return port_; }
    const std::filesystem::path& iniFile() const { return iniFile_; }

  private:
    void save(char digit) const;

    std::filesystem::path iniFile_;
    int checked_ = 1;
    TPortType port_ = COM1;
};

}  // namespace r4
