#pragma once

#include <cstddef>
#include <string>

namespace r4 {

// An operation in the user's words: "read-panel" is "Чтение из прибора". A name this
// program does not know (a newer program's) is given as it is.
std::string operationWords(const std::string& operation);
// "ok" is "выполнено", "failed" "ошибка", "cancelled" "прервано", "mismatch" "не совпало".
std::string resultWords(const std::string& result);

// "1 различие", "3 различия", "11 различий".
std::string differencesWords(std::size_t count);

// For the read's status line: "записью в прибор" (after "Совпадает с") and "записи в прибор"
// (after "Отличается от").
std::string operationInstrumental(const std::string& operation);
std::string operationGenitive(const std::string& operation);

}  // namespace r4
