#include "image/settings_file.h"

#include <algorithm>

#include "image/atomic_file.h"
#include "image/regions.h"
#include "image/regular_file.h"

namespace r4 {

namespace {

// What a file that is not a regular file is, for the message.
std::string kindText(FileKind kind) {
    switch (kind) {
        case FileKind::Folder:
            return "это папка";
        case FileKind::Fifo:
            return "это канал (FIFO)";
        case FileKind::Device:
            return "это устройство";
        case FileKind::Socket:
            return "это сокет";
        case FileKind::Regular:
        case FileKind::Other:
            break;
    }
    return "это не обычный файл";
}

}  // namespace

LoadStatus loadSettingsFile(const std::string& path, Image& image) {
    std::string reason;
    return loadSettingsFile(path, image, reason);
}

LoadStatus loadSettingsFile(const std::string& path, Image& image, std::string& reason) {
    reason.clear();
    const RegularFileContent file = readRegularFile(path, Image::kSize);
    if (file.error)
        reason = file.error.message();
    else if (file.kind != FileKind::Regular)
        reason = kindText(file.kind);
    if (!reason.empty() || file.bytes.size() != Image::kSize) return LoadStatus::ReadError;
    Image buffer;
    std::copy(file.bytes.begin(), file.bytes.end(), buffer.data());
    if (buffer.wordLE(region::kAccessCode) != image.wordLE(region::kAccessCode))
        return LoadStatus::WrongCode;
    image = buffer;
    return LoadStatus::Loaded;
}

std::string loadStatusMessage(LoadStatus status) {
    switch (status) {
        case LoadStatus::ReadError:
            return "Ошибка чтения";
        case LoadStatus::WrongCode:
            return "Не тот код доступа";
        case LoadStatus::Loaded:
            break;
    }
    return {};
}

std::string loadStatusMessage(LoadStatus status, const std::string& reason) {
    std::string message = loadStatusMessage(status);
    if (!message.empty() && !reason.empty()) message += ": " + reason;
    return message;
}

std::string saveSettingsFile(const std::string& path, const Image& image) {
    return replaceFile(path, image.data(), Image::kSize);
}

}  // namespace r4
