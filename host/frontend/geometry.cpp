// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/geometry.h"

#include <algorithm>

namespace host {

Rect DisplayRect(int nativeWidth, int outputWidth, int outputHeight) {
  Rect rect;
  if (nativeWidth <= 0 || outputWidth <= 0 || outputHeight <= 0) return rect;
  int factor = outputWidth / nativeWidth;
  while (factor > 0 && factor * nativeWidth * 3 / 4 > outputHeight) --factor;
  if (factor > 0) {
    rect.w = factor * nativeWidth;
    rect.h = rect.w * 3 / 4;
  } else {
    rect.w = std::min(outputWidth, outputHeight * 4 / 3);
    rect.h = rect.w * 3 / 4;
  }
  rect.x = (outputWidth - rect.w) / 2;
  rect.y = (outputHeight - rect.h) / 2;
  return rect;
}

Rect InitialWindowSize(int nativeWidth, int availableWidth, int availableHeight) {
  int factor = 1;
  while ((factor + 1) * nativeWidth <= availableWidth &&
         (factor + 1) * nativeWidth * 3 / 4 <= availableHeight) {
    ++factor;
  }
  return Rect{0, 0, factor * nativeWidth, factor * nativeWidth * 3 / 4};
}

}  // namespace host
