#pragma once

#include <QString>

namespace r4 {

// A slot button in words, for its tooltip and screen readers: the module it shows
// ("МШС1: модуль шлейфов, шлейфы 1–8") or that the slot is free.
QString slotDescription(int slot, const QString& caption);

}  // namespace r4
