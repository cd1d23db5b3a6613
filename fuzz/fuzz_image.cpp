// Arbitrary settings files through the load, the load's purge, the report and the archive,
// and the conversion of both texts to code page 1251.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/image.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "textout/archive.h"
#include "textout/loaded_image.h"
#include "textout/report.h"
#include "textout/text_file.h"

namespace {

void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_image: %s\n", what);
    std::abort();
}

// The input lives in a memory file, so the real load reads it by path.
int memoryFile() {
    static const int fd = ::memfd_create("settings.k4", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memoryFile();
    require(fd >= 0, "memfd_create");
    require(::ftruncate(fd, 0) == 0, "ftruncate");
    require(::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size), "pwrite");
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    r4::Image image;
    // The held code matches the file's unless the input's first byte says otherwise.
    if (size > r4::region::kAccessCode + 1 && data[0] != 0x5A)
        image.setWordLE(r4::region::kAccessCode,
                        static_cast<std::uint16_t>(data[r4::region::kAccessCode] |
                                                   data[r4::region::kAccessCode + 1] << 8));
    const r4::Image before = image;
    const r4::LoadStatus status = r4::loadSettingsFile(path, image);
    if (status != r4::LoadStatus::Loaded) {
        require(image == before, "a refused load changed the image");
        return 0;
    }
    require(size >= r4::Image::kSize, "a short file loaded");

    r4::purgeAsLoaded(image);
    const r4::Image purged = image;
    r4::purgeAsLoaded(image);
    require(image == purged, "the purge is not idempotent");

    const auto report = r4::reportLines(image);
    const auto archive = r4::archiveLines(image);
    require(!report.empty(), "empty report");
    require(archive.size() <= 2 * r4::region::kArchiveRecords + 1, "archive too long");
    for (const auto* lines : {&report, &archive}) {
        const r4::Cp1251Text text = r4::encodeCp1251Lines(*lines);
        require(text.error.empty(), "a text without a code page 1251 form");
        require(text.bytes.find('?') == std::string::npos, "a substitute character");
    }
    return 0;
}
