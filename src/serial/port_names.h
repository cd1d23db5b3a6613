#pragma once

#include <string>

#include "serial/com_types.h"

namespace r4 {

// "COM1" .. "COM10".
std::string comPortName(TPortType port);

// The device behind a port name: the environment variable R4IREV_COM1 .. R4IREV_COM10 when it
// is set and not empty, otherwise /dev/ttyS0 .. /dev/ttyS9 on POSIX and \\.\COM1 ..
// \\.\COM10 on Windows.
std::string comDevicePath(TPortType port);

}  // namespace r4
