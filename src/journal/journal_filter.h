#pragma once

#include <string>

#include "journal/journal_entry.h"

namespace r4 {

// The journal list's text filter: an entry matches when its port, device, file, note,
// message, operation or result, by its name or in the user's words, holds the text. Letter
// case is ignored for Latin and Cyrillic letters. An empty text matches every entry.
class EntryMatcher {
  public:
    explicit EntryMatcher(const std::string& text);
    bool matches(const JournalEntry& entry) const;

  private:
    std::string folded_;
};

// UTF-8 text with Latin and Cyrillic capitals made small ("ПРИБОР COM1" -> "прибор com1").
std::string foldCase(const std::string& text);

}  // namespace r4
