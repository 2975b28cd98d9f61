#include "host/frontend.h"

// Placeholder until the window and terminal front ends are written.
namespace host {
std::unique_ptr<FrontEnd> OpenFrontEnd(const FrontEndRequest& request, std::string& error,
                                       std::string&) {
  if (request.display == DisplayKind::Window || request.display == DisplayKind::Terminal) {
    error = "front ends are not built yet";
  }
  return nullptr;
}
}  // namespace host
