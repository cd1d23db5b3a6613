#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/image.h"

namespace r4 {

// Module type codes as stored in the slot table.
enum class ModuleType : std::uint8_t { None = 0, Access = 1, Relay = 2, Loop = 3, Line = 4 };

// Type name for a slot-table type code ("МД", "МР", "МШС", "МС"); empty for any other code.
std::string Type2Capt(int code);

// A plug-in module: МШС1..8, МР1..16, МД1..8, МС1..8.
struct Module {
    ModuleType type = ModuleType::None;
    int number = 0;  // 1-based

    std::string name() const;
    bool operator==(const Module&) const = default;
};

int moduleCount(ModuleType type);

// The 40 modules in the slot popup's order: МШС1..8, МР1..16, МД1..8, МС1..8.
const std::vector<Module>& allModules();

// Exactly one of the 40 module names, or nothing.
std::optional<Module> parseModuleName(std::string_view name);

struct SlotRecord {
    std::uint8_t type = 0;
    std::uint8_t number = 0;  // module number minus one
    bool operator==(const SlotRecord&) const = default;
};

SlotRecord slotRecord(const Image& image, int slot);  // slot 1..20
void setSlotRecord(Image& image, int slot, SlotRecord record);

// The caption a slot button gets from the slot table, or nothing for type code 0
// (the button then keeps whatever it shows).
std::optional<std::string> slotTableCaption(const Image& image, int slot);

// Some slot of the slot table holds one of the 40 modules; a panel written without any is
// left without modules.
bool anyModuleInSlots(const Image& image);

// Which modules are fitted, read from the twenty slot captions: a module counts as
// installed when the caption list holds its name followed by a blank.
class InstalledModules {
  public:
    InstalledModules() = default;
    explicit InstalledModules(const std::vector<std::string>& captions);

    bool has(std::string_view moduleName) const;
    bool has(const Module& module) const { return has(module.name()); }
    bool hasLoopModule(int m) const;     // МШСm, m = 1..8
    bool loopAvailable(int loop) const;  // loop 1..64: its loop module is installed

  private:
    std::string list_ = " ";
};

// The absent-module purge: resets the image regions of every module that is not installed,
// then unassigns every key whose zone or partition has no loop left.
void ClearSheet(Image& image, const InstalledModules& installed);

}  // namespace r4
