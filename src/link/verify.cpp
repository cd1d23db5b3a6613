#include "link/verify.h"

#include <map>
#include <set>
#include <vector>

#include "image/regions.h"

namespace r4 {

namespace {

using namespace region;

// Where a byte of the configuration area belongs: a heading and, when the region has
// numbered entries, the entry's number.
struct Place {
    std::string heading;
    int item = 0;  // 0: the region has no numbered entries
};

Place placeOf(std::size_t offset) {
    auto in = [&](std::size_t start, std::size_t end) { return offset >= start && offset < end; };
    auto index = [&](std::size_t start, std::size_t size) {
        return static_cast<int>((offset - start) / size);
    };
    if (in(kKeyChecksums, kKeyTable)) return {"ключи", index(kKeyChecksums, 1) + 1};
    if (in(kKeyTable, kSlotTable)) return {"ключи", index(kKeyTable, kKeyRecordSize) + 1};
    if (in(kSlotTable, kLoopTable)) return {"таблица слотов, слоты", index(kSlotTable, 2) + 1};
    if (in(kLoopTable, kRelayTable)) {
        const int loop = index(kLoopTable, kLoopRecordSize);
        return {"настройки МШС" + std::to_string(loop / 8 + 1) + ", шлейфы", loop + 1};
    }
    if (in(kRelayTable, kIndicatorTable1)) {
        const int relay = index(kRelayTable, kRelayRecordSize);
        return {"настройки МР" + std::to_string(relay / 4 + 1) + ", реле", relay + 1};
    }
    if (in(kIndicatorTable1, kLineTable)) {
        const int mask = index(kIndicatorTable1, kLoopMaskSize);
        return {"настройки МД" + std::to_string(mask / 8 + 1) + ", индикаторы", mask % 8 + 1};
    }
    if (in(kLineTable, kGroupTable))
        return {"настройки МС" + std::to_string(index(kLineTable, 2) + 1)};
    if (in(kGroupTable, kPartitions)) return {"зоны", index(kGroupTable, kLoopMaskSize) + 1};
    if (in(kPartitions, kPassThrough)) return {"разделы", index(kPartitions, kLoopMaskSize) + 1};
    if (in(kPassThrough, kOptions))
        return {"проходные и связанные зоны, запись", index(kPassThrough, kLoopMaskSize) + 1};
    if (in(kOptions, kSounderTable)) return {"общие параметры"};
    if (in(kSounderTable, kExternalModules))
        return {"оповещатели", index(kSounderTable, kSounderRecordSize) + 1};
    if (in(kExternalModules, kIndicatorTable2)) return {"внешние модули"};
    if (in(kIndicatorTable2, kAccessCode)) {
        const int mask = index(kIndicatorTable2, kLoopMaskSize);
        return {"настройки МДВ" + std::to_string(mask / 8 + 1) + ", индикаторы", mask % 8 + 1};
    }
    if (in(kAccessCode, kAccessCode + 2)) return {"код доступа"};
    if (in(kArchivePointer, kConfigAreaSize)) return {"указатель архива"};
    return {"неиспользуемые байты"};
}

// "1, 3-5, 9"
std::string ranges(const std::set<int>& items) {
    std::string text;
    for (auto it = items.begin(); it != items.end();) {
        const int first = *it;
        int last = first;
        while (++it != items.end() && *it == last + 1) ++last;
        if (!text.empty()) text += ", ";
        text += std::to_string(first);
        if (last > first) text += (last == first + 1 ? ", " : "-") + std::to_string(last);
    }
    return text;
}

// "байт", "байта", "байтов" for a count.
std::string bytesWord(std::size_t n) {
    if (n % 10 == 1 && n % 100 != 11) return "байт";
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return "байта";
    return "байтов";
}

}  // namespace

bool configurationEqual(const Image& sent, const Image& readBack) {
    for (std::size_t i = 0; i < kConfigAreaSize; ++i)
        if (sent.byte(i) != readBack.byte(i)) return false;
    return true;
}

std::string verifyMessage(const Image& sent, const Image& readBack) {
    std::size_t differing = 0;
    std::vector<std::string> order;  // headings in address order
    std::map<std::string, std::set<int>> items;
    for (std::size_t i = 0; i < kConfigAreaSize; ++i) {
        if (sent.byte(i) == readBack.byte(i)) continue;
        ++differing;
        const Place place = placeOf(i);
        auto [found, added] = items.try_emplace(place.heading);
        if (added) order.push_back(place.heading);
        if (place.item != 0) found->second.insert(place.item);
    }
    if (differing == 0) return "Запись проверена";
    std::string text =
        std::string("Запись не совпадает с прочитанной: ") +
        (differing % 10 == 1 && differing % 100 != 11 ? "отличается " : "отличаются ") +
        std::to_string(differing) + " " + bytesWord(differing);
    for (const std::string& heading : order) {
        text += "\n" + heading;
        if (!items[heading].empty()) text += " " + ranges(items[heading]);
    }
    return text;
}

}  // namespace r4
