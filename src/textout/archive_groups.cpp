#include "textout/archive_groups.h"

#include <initializer_list>

namespace r4 {

namespace {

constexpr std::uint8_t kNoGroup = 0xFF;

// The group of every code, Other where no row names it.
constexpr std::array<std::uint8_t, 256> kCodeGroups = [] {
    std::array<std::uint8_t, 256> groups{};
    groups.fill(static_cast<std::uint8_t>(EventGroup::Other));
    const auto put = [&](EventGroup g, std::initializer_list<int> codes) {
        for (int c : codes) groups[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(g);
    };
    const auto putRange = [&](EventGroup g, int first, int last) {
        for (int c = first; c <= last; ++c)
            groups[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(g);
    };
    put(EventGroup::Alarm, {0x60, 0x61, 0x62, 0x64, 0x66, 0x68, 0x70, 0x73});
    put(EventGroup::Fire, {0x0D, 0x71});
    put(EventGroup::Fault, {0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x0A});
    for (int family : {0x10, 0x30, 0x50, 0xA0}) putRange(EventGroup::Arming, family, family + 0x0F);
    put(EventGroup::Power, {0x00, 0x80, 0x83, 0xB0, 0xB3, 0xB4});
    put(EventGroup::Tamper, {0xB1, 0xB2});
    put(EventGroup::Link, {0xB7});
    putRange(EventGroup::Link, 0xC0, 0xCF);
    put(EventGroup::Service, {0xB5, 0xB6, 0xB8, 0xB9});
    groups[0xFF] = kNoGroup;
    return groups;
}();

}  // namespace

std::optional<EventGroup> eventGroup(std::uint8_t code) {
    const std::uint8_t g = kCodeGroups[code];
    if (g == kNoGroup) return std::nullopt;
    return static_cast<EventGroup>(g);
}

std::optional<EventGroup> eventGroupNamed(std::string_view option) {
    for (const EventGroupName& g : kEventGroups)
        if (g.option == option) return g.group;
    return std::nullopt;
}

}  // namespace r4
