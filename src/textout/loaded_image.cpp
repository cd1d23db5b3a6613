#include "textout/loaded_image.h"

#include "image/modules.h"
#include "image/regions.h"

namespace r4 {

std::vector<std::string> slotCaptionsFromTable(const Image& image) {
    std::vector<std::string> captions;
    captions.reserve(region::kSlotCount);
    for (int slot = 1; slot <= region::kSlotCount; ++slot)
        captions.push_back(slotTableCaption(image, slot).value_or(std::to_string(slot)));
    return captions;
}

void purgeAsLoaded(Image& image) {
    ClearSheet(image, InstalledModules(slotCaptionsFromTable(image)));
}

}  // namespace r4
