// SPDX-License-Identifier: GPL-2.0-or-later
// The calibration tool's entry: it ends through pc::Exit, never returns.
#ifndef TRIMSCOPE_TRIMSCOPE_H
#define TRIMSCOPE_TRIMSCOPE_H

namespace trimscope {

void TrimscopeMain();

}  // namespace trimscope

#endif
