// SPDX-License-Identifier: GPL-2.0-or-later
// Short texts written in given colours at a given place of the console
// window.  Neither ends the line; the colours stay set afterwards.
#ifndef TRIMSCOPE_LABELS_H
#define TRIMSCOPE_LABELS_H

#include <stdint.h>

namespace trimscope {

// Centred on the row: column ((right - left + 2) div 2) - (length div 2).
void WriteCentered(const char* text, int16_t row, int16_t background, int16_t foreground);
void WriteAt(const char* text, int16_t column, int16_t row, int16_t background, int16_t foreground);

}  // namespace trimscope

#endif
