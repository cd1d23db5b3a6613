#include "image/sounder_record.h"

#include "image/duration.h"
#include "image/regions.h"

namespace r4 {

std::optional<int> sounderRecordOfTab(int tab) {
    if (tab < 0 || tab >= kSounderCount) return std::nullopt;
    return tab == 0 ? kExternalSounderRecord : tab - 1;
}

std::size_t sounderRecordOffset(int record) {
    return region::kSounderTable + region::kSounderRecordSize * static_cast<std::size_t>(record);
}

std::size_t sounderDurationOffset(int record, SounderEvent event) {
    switch (event) {
        case SounderEvent::Fault:
            return sounderRecordOffset(record) + 8;
        case SounderEvent::Alarm:
            return sounderRecordOffset(record) + 9;
        case SounderEvent::Fire:
            break;
    }
    return sounderRecordOffset(record) + 10;
}

std::size_t sounderFlagOffset(int record) { return sounderRecordOffset(record) + 11; }

int SetBeeperParameter(std::uint8_t code) { return durationItem(code); }

}  // namespace r4
