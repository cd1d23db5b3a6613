/*
 * Turns the journal's stored operation and result names into Russian words. Each operation's
 * nominative, instrumental and genitive forms sit in one table row. An unknown operation falls
 * back to its own name, with "записью " or "записи " put in front in the two inflected forms, and
 * an unknown result comes back unchanged.
 */
#include "journal/journal_words.h"

namespace r4 {

namespace {

struct Words {
    const char* name;
    const char* nominative;
    const char* instrumental;
    const char* genitive;
};

constexpr Words kOperations[] = {
    {"read-panel", "Чтение из прибора", "чтением из прибора", "чтения из прибора"},
    {"read-chip", "Чтение с микросхемы", "чтением с микросхемы", "чтения с микросхемы"},
    {"write-panel", "Запись в прибор", "записью в прибор", "записи в прибор"},
    {"write-chip", "Запись в микросхему", "записью в микросхему", "записи в микросхему"},
    {"backup-panel", "Копия прибора перед записью", "копией прибора", "копии прибора"},
    {"backup-chip", "Копия микросхемы перед записью", "копией микросхемы", "копии микросхемы"},
    {"verify-panel", "Проверка записи в прибор", "проверкой записи в прибор",
     "проверки записи в прибор"},
    {"verify-chip", "Проверка записи в микросхему", "проверкой записи в микросхему",
     "проверки записи в микросхему"},
    {"compare-panel", "Сравнение с прибором", "сравнением с прибором", "сравнения с прибором"},
};

// A linear search over the table: the first row whose name equals `operation` wins, and nullptr
// means none did.
const Words* find(const std::string& operation) {
    for (const Words& w : kOperations)
        if (operation == w.name) return &w;
    return nullptr;
}

}  // namespace

std::string operationWords(const std::string& operation) {
    const Words* w = find(operation);
    return w != nullptr ? w->nominative : operation;
}

std::string operationInstrumental(const std::string& operation) {
    const Words* w = find(operation);
    return w != nullptr ? w->instrumental : "записью " + operation;
}

std::string operationGenitive(const std::string& operation) {
    const Words* w = find(operation);
    return w != nullptr ? w->genitive : "записи " + operation;
}

std::string resultWords(const std::string& result) {
    if (result == "ok") return "выполнено";
    if (result == "failed") return "ошибка";
    if (result == "cancelled") return "прервано";
    if (result == "mismatch") return "не совпало";
    return result;
}

std::string differencesWords(std::size_t count) {
    // The Russian plural is chosen from the last two digits. A last digit of 1 takes the singular
    // unless the count ends in 11, and 2..4 take the few-form unless it ends in 12..14. So 21
    // gives "различие", 23 gives "различия", and 5, 11 and 112 give "различий".
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    const char* noun = "различий";
    if (last == 1 && lastTwo != 11)
        noun = "различие";
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        noun = "различия";
    return std::to_string(count) + " " + noun;
}

}  // namespace r4
