// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "host/common/stop_signals.h"

namespace host {

namespace {

// Finds the SDL module and loads it at most once. LoadSdl runs Load on its first call, which tries
// the candidates in order: beside the executable, the installed folder, then the build's path. The
// first module with an entry point is used, and a failure is kept as well, so later calls return
// the same error without a new search.
std::vector<std::filesystem::path> Candidates() {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path folder = executable.parent_path();
    paths.push_back(folder / TRIMSCOPE_SDL_MODULE_NAME);
    paths.push_back(folder.parent_path() / TRIMSCOPE_SDL_INSTALLED_DIR / TRIMSCOPE_SDL_MODULE_NAME);
  }
  paths.push_back(TRIMSCOPE_SDL_MODULE_BUILT);
  return paths;
}

const SdlLibrary* Load(std::string& error) {
  std::string tried;
  for (const std::filesystem::path& path : Candidates()) {
    std::error_code missing;
    // A missing file leaves tried alone, so the "not found" message appears only when no candidate
    // existed.
    if (!std::filesystem::exists(path, missing)) continue;
    // RTLD_NOW resolves the functions at once, so an unresolved one fails here, where the next
    // candidate can be tried, and not in mid-run.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      tried = ::dlerror();
      continue;
    }
    // The module stays loaded for the rest of the process: what it made
    // may live as long.
    using Entry = const SdlLibrary* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, "TrimscopeSdlLibrary"));
    using StopRunWith = void (*)(void (*)());
    const auto stopRunWith =
        reinterpret_cast<StopRunWith>(::dlsym(module, "TrimscopeSdlStopRunWith"));
    // Handed over before the entry point is called, so the module has its stop function before the
    // host gets the table.
    if (stopRunWith != nullptr) stopRunWith(&StopForLostDisplay);
    if (entry != nullptr) return entry();
    tried = path.string() + " has no entry point";
  }
  error = "cannot load the SDL library " + std::string(TRIMSCOPE_SDL_MODULE_NAME) +
          (tried.empty() ? " (not found beside the executable)" : ": " + tried);
  return nullptr;
}

}  // namespace

const SdlLibrary* LoadSdl(std::string& error) {
  // Declared before library, whose initialiser writes the message into it.
  static std::string loadError;
  static const SdlLibrary* const library = Load(loadError);
  if (library == nullptr) error = loadError;
  return library;
}

}  // namespace host
