#include "textout/report_words.h"

#include "image/relay_modes.h"
#include "textout/format.h"

namespace r4 {

const char* keyGroupColumn(KeyGroupRef::Kind kind) {
    switch (kind) {
        case KeyGroupRef::Zone:
            return "Зона   ";
        case KeyGroupRef::Partition:
            return "Раздел ";
        case KeyGroupRef::Installer:
            return "Монтер     ";
        case KeyGroupRef::Response:
            return "ГЗ         ";
        case KeyGroupRef::None:
            return "неисп.     ";
        case KeyGroupRef::Unknown:
            break;
    }
    return nullptr;
}

LoopWords loopWords(std::uint8_t t, std::uint8_t y, std::uint8_t x) {
    static constexpr std::string_view kTypes[] = {" охранный, ", " пожарный, ", " тревожный, ",
                                                  " контрольный, "};
    static constexpr std::string_view kReaction[] = {"60мс, ", "250мс, ", "500мс, ", "1000мс, "};
    static constexpr std::string_view kDelay[] = {"", "задержка 30с, ", "задержка 60с, ",
                                                  "задержка 90с, "};
    static constexpr std::string_view kConfirm[] = {"", "подтверждение 1мин, ",
                                                    "подтверждение 2мин, ", "подтверждение 3мин, "};
    LoopWords w{};
    w[kLoopType] = kTypes[(y >> 4) & 3];
    if (y & 0x08) w[kLoopAllDay] = "круглосуточный, ";
    if (y & 0x01) w[kLoopTamper] = "тампер, ";
    w[kLoopReaction] = kReaction[(t >> 6) & 3];
    w[kLoopDelay] = kDelay[(t >> 4) & 3];
    w[kLoopConfirmation] = kConfirm[(t >> 2) & 3];
    if (t & 0x02) w[kLoopTripLimit] = "лимит сработок, ";
    if (t & 0x01) w[kLoopSound] = "звук, ";
    if (y & 0x02) w[kLoopVerification] = "верификация, ";
    if (x & 0x80)
        w[kLoopHighlight] = "выделение 2х, ";
    else if (y & 0x04)
        w[kLoopHighlight] = "выделение сработки, ";
    if (x & 0x40) w[kLoopPair] = "в паре, ";
    return w;
}

std::string relayWorkTimeText(int modeByte, int workTime) {
    if (!relayModeHasWorkTime(relayMode(modeByte))) return {};
    if (workTime == 255) return "без ограничения";
    return textout::strprintf("%dсек", workTime);
}

std::string soundDurationText(int value) {
    if (value == 255) return "без ограничения";
    if (value == 0) return {};
    return textout::strprintf("%d сек.", value);
}

const char* sounderHeading(int record) {
    static constexpr const char* kHeadings[] = {"beeper на МЦ-4", "beeper на БИ-4(1)",
                                                "beeper на БИ-4(2)", "СЗО"};
    return kHeadings[record & 3];
}

}  // namespace r4
