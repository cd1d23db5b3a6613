#include "image/modules.h"

#include "image/regions.h"
#include "image/relay_record.h"

namespace r4 {

std::string Type2Capt(int code) {
    switch (code) {
        case 1:
            return "МД";
        case 2:
            return "МР";
        case 3:
            return "МШС";
        case 4:
            return "МС";
        default:
            return {};
    }
}

std::string Module::name() const {
    return Type2Capt(static_cast<int>(type)) + std::to_string(number);
}

int moduleCount(ModuleType type) {
    switch (type) {
        case ModuleType::Relay:
            return 16;
        case ModuleType::Access:
        case ModuleType::Loop:
        case ModuleType::Line:
            return 8;
        default:
            return 0;
    }
}

const std::vector<Module>& allModules() {
    static const std::vector<Module> modules = [] {
        std::vector<Module> all;
        for (ModuleType type :
             {ModuleType::Loop, ModuleType::Relay, ModuleType::Access, ModuleType::Line})
            for (int n = 1; n <= moduleCount(type); ++n) all.push_back({type, n});
        return all;
    }();
    return modules;
}

std::optional<Module> parseModuleName(std::string_view name) {
    for (const Module& m : allModules())
        if (m.name() == name) return m;
    return std::nullopt;
}

SlotRecord slotRecord(const Image& image, int slot) {
    const std::size_t at = region::kSlotTable + 2 * static_cast<std::size_t>(slot - 1);
    return {image.byte(at), image.byte(at + 1)};
}

void setSlotRecord(Image& image, int slot, SlotRecord record) {
    const std::size_t at = region::kSlotTable + 2 * static_cast<std::size_t>(slot - 1);
    image.setByte(at, record.type);
    image.setByte(at + 1, record.number);
}

std::optional<std::string> slotTableCaption(const Image& image, int slot) {
    const SlotRecord r = slotRecord(image, slot);
    if (r.type == 0) return std::nullopt;
    return Type2Capt(r.type) + std::to_string(r.number + 1);
}

bool anyModuleInSlots(const Image& image) {
    for (int slot = 1; slot <= 20; ++slot)
        if (auto caption = slotTableCaption(image, slot); caption && parseModuleName(*caption))
            return true;
    return false;
}

InstalledModules::InstalledModules(const std::vector<std::string>& captions) {
    for (const std::string& c : captions) list_ += c + " ";
}

bool InstalledModules::has(std::string_view moduleName) const {
    std::string probe(moduleName);
    probe += ' ';
    return list_.find(probe) != std::string::npos;
}

bool InstalledModules::hasLoopModule(int m) const {
    return has(Module{ModuleType::Loop, m}.name());
}

bool InstalledModules::loopAvailable(int loop) const { return hasLoopModule((loop - 1) / 8 + 1); }

namespace {

void purgeLoopModule(Image& image, int j) {
    using namespace region;
    for (int i = 0; i < 8; ++i) {
        const std::size_t rec = kLoopTable + 24 * j + 3 * i;
        image.setByte(rec, 0x00);
        image.setByte(rec + 1, 0x00);
        image.setByte(rec + 2, 0x20);
    }
    for (int r = 0; r < 64; ++r) image.setByte(kIndicatorTable1 + 8 * r + j, 0);
    for (int r = 0; r < kRelayCount; ++r) image.setByte(kRelayTable + 1 + 10 * r + j, 0);
    for (int s = 0; s < 4; ++s) image.setByte(kSounderTable + kSounderRecordSize * s + j, 0);
    for (int m = 0; m < 8; ++m) image.setBit(kLineTable + 2 * m, j, false);
    for (int g = 0; g < 96; ++g) image.setByte(kGroupTable + 8 * g + j, 0);
}

}  // namespace

void ClearSheet(Image& image, const InstalledModules& installed) {
    using namespace region;
    for (int k = 1; k <= 8; ++k)
        if (!installed.has(Module{ModuleType::Loop, k})) purgeLoopModule(image, k - 1);
    for (int k = 1; k <= 8; ++k)
        if (!installed.has(Module{ModuleType::Line, k})) {
            image.setByte(kLineTable + 2 * (k - 1), 0x00);
            image.setByte(kLineTable + 2 * (k - 1) + 1, 0xFF);
        }
    for (int k = 1; k <= 8; ++k)
        if (!installed.has(Module{ModuleType::Access, k}))
            image.fill(kIndicatorTable1 + 64 * (k - 1), 64, 0);
    for (int k = 1; k <= 16; ++k)
        if (!installed.has(Module{ModuleType::Relay, k}))
            for (int r = 0; r < 4; ++r) ClearReleParameter(image, 4 * (k - 1) + r);
    for (int i = 0; i < kKeyCount; ++i) {
        const std::size_t groupAt = kKeyTable + kKeyRecordSize * i + kKeyGroupByte;
        const std::uint8_t group = image.byte(groupAt);
        if (group < 200 && image.allZero(kGroupTable + 8 * group, 8)) image.setByte(groupAt, 255);
    }
}

}  // namespace r4
