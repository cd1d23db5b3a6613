/*
 * Lowers Latin and Cyrillic capitals in UTF-8 text, and uses that folding to match journal entries
 * against a filter text. The matcher folds its text once at construction. Each call to matches
 * folds every field again and stops at the first field that contains the text.
 */
#include "journal/journal_filter.h"

#include "journal/journal_words.h"

namespace r4 {

std::string foldCase(const std::string& text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // At the last byte `next` is 0, so a trailing lone 0xD0 is copied unchanged.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (c >= 'A' && c <= 'Z') {
            folded += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {  // А..П -> а..п
            folded += static_cast<char>(0xD0);
            folded += static_cast<char>(next + 0x20);
            ++i;
        } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {  // Р..Я -> р..я
            folded += static_cast<char>(0xD1);
            folded += static_cast<char>(next - 0x20);
            ++i;
        } else if (c == 0xD0 && next == 0x81) {  // Ё -> ё
            folded += static_cast<char>(0xD1);
            folded += static_cast<char>(0x91);
            ++i;
        } else {
            folded += static_cast<char>(c);
        }
    }
    return folded;
}

EntryMatcher::EntryMatcher(const std::string& text) : folded_(foldCase(text)) {}

bool EntryMatcher::matches(const JournalEntry& e) const {
    if (folded_.empty()) return true;
    for (const std::string* field :
         {&e.portName, &e.device, &e.file, &e.note, &e.message, &e.operation, &e.result})
        if (foldCase(*field).find(folded_) != std::string::npos) return true;
    // After the stored names, the user's words for the operation and result are searched too.
    return foldCase(operationWords(e.operation)).find(folded_) != std::string::npos ||
           foldCase(resultWords(e.result)).find(folded_) != std::string::npos;
}

}  // namespace r4
