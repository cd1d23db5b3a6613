#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The event groups an installer filters the archive by; one table for the window and the
// command line.
namespace r4 {

enum class EventGroup : std::uint8_t {
    Alarm,
    Fire,
    Fault,
    Arming,
    Power,
    Tamper,
    Link,
    Service,
    Other
};

inline constexpr std::size_t kEventGroupCount = 9;

struct EventGroupName {
    EventGroup group;
    std::string_view title;   // as the window shows it
    std::string_view option;  // as the command line takes it
};

inline constexpr std::array<EventGroupName, kEventGroupCount> kEventGroups = {{
    {EventGroup::Alarm, "Тревоги", "alarm"},
    {EventGroup::Fire, "Пожар", "fire"},
    {EventGroup::Fault, "Неисправности", "fault"},
    {EventGroup::Arming, "Взятие и снятие", "arming"},
    {EventGroup::Power, "Питание", "power"},
    {EventGroup::Tamper, "Корпус", "tamper"},
    {EventGroup::Link, "Связь", "link"},
    {EventGroup::Service, "Настройки и время", "service"},
    {EventGroup::Other, "Прочие", "other"},
}};

inline const EventGroupName& groupName(EventGroup group) {
    return kEventGroups[static_cast<std::size_t>(group)];
}

// The group of an event code; nothing for 0xFF, which the archive never lists.
std::optional<EventGroup> eventGroup(std::uint8_t code);

// The group of a command-line name ("alarm", "fire", ...), or nothing.
std::optional<EventGroup> eventGroupNamed(std::string_view option);

}  // namespace r4
