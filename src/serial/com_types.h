#pragma once

#include <cstdint>

// Line settings and events of the serial port, named as the port's properties name them.
namespace r4 {

enum TBaudRate : std::uint8_t {
    br476,
    br238,
    br119,
    br60,
    br952,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
};

enum TPortType : std::uint8_t { COM1, COM2, COM3, COM4, COM5, COM6, COM7, COM8, COM9, COM10 };

enum TParity : std::uint8_t { prNone, prOdd, prEven, prMark, prSpace };

enum TStopBits : std::uint8_t { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };

enum TFlowControl : std::uint8_t { fcNone, fcRtsCts, fcXonXoff };

// A set of line events, one bit each.
using TComEvents = std::uint16_t;
enum TComEvent : TComEvents {
    evRxChar = 1 << 0,
    evTxEmpty = 1 << 1,
    evRxFlag = 1 << 2,
    evRing = 1 << 3,
    evBreak = 1 << 4,
    evCTS = 1 << 5,
    evDSR = 1 << 6,
    evError = 1 << 7,
    evRLSD = 1 << 8,
};
inline constexpr TComEvents kAllComEvents = 0x1FF;

// Bits per second for a rate; 0 for the five rates that keep the port's current rate.
int baudRateValue(TBaudRate rate);

}  // namespace r4
