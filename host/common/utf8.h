// SPDX-License-Identifier: GPL-2.0-or-later
// Unicode code points as UTF-8, for dumps and the terminal.
#pragma once

#include <string>

namespace host {

void AppendUtf8(std::string& text, char32_t codePoint);

}  // namespace host
