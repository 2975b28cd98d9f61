// Output files are written whole or not at all: a reader never sees half a
// dump, and a failed write leaves an older file as it was.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Writes bytes to a temporary file in path's folder, then renames it over
// path.  On failure returns false with a one-line error naming path.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace host
