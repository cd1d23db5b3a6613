#include "serial/port_names.h"

#include <cstdlib>

namespace r4 {

std::string comPortName(TPortType port) { return "COM" + std::to_string(int(port) + 1); }

std::string comDevicePath(TPortType port) {
    const std::string variable = "R4IREV_" + comPortName(port);
    if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0')
        return path;
#ifdef _WIN32
    // The device namespace reaches every port, COM10 and above included.
    return "\\\\.\\" + comPortName(port);
#else
    return "/dev/ttyS" + std::to_string(int(port));
#endif
}

}  // namespace r4
