// SPDX-License-Identifier: GPL-2.0-or-later
// The functions that the page's JavaScript calls, between frames while a
// run waits for the next one.
#include <emscripten/emscripten.h>

#include <string>

#include "emu/machine_models.h"
#include "host/outputs/dump.h"
#include "host/outputs/screenshot.h"
#include "host/web/page_state.h"

namespace {

// What the last call handed out, kept until the next.
std::string handedOut;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void PageKey(const char* name, int down) {
  host::ThePage().keys.push_back({name, down != 0});
}

EMSCRIPTEN_KEEPALIVE void PagePointer(double x, double y, int left, int right) {
  host::PageState& page = host::ThePage();
  page.pointerX = x;
  page.pointerY = y;
  page.pointerLeft = left != 0;
  page.pointerRight = right != 0;
  page.pointerMoved = true;
}

EMSCRIPTEN_KEEPALIVE void PageQuit() { host::ThePage().quit = true; }

// The screen now (or the last screen of a run that has ended) as the dump's
// JSON text.
EMSCRIPTEN_KEEPALIVE const char* PageDump() {
  const host::PageState& page = host::ThePage();
  handedOut =
      page.machine != nullptr ? host::ScreenDump(*page.machine, page.programName) : page.lastDump;
  return handedOut.c_str();
}

// The same as PNG bytes; PageHandedOutSize says how many.
EMSCRIPTEN_KEEPALIVE const char* PageScreenshot() {
  const host::PageState& page = host::ThePage();
  handedOut = page.lastScreenshot;
  if (page.machine != nullptr) {
    std::string error;
    host::EncodePng(host::RenderScreen(page.machine->Video()), handedOut, error);
  }
  return handedOut.data();
}

EMSCRIPTEN_KEEPALIVE int PageHandedOutSize() { return static_cast<int>(handedOut.size()); }

// What the person did so far, as a script.
EMSCRIPTEN_KEEPALIVE const char* PageRecord() { return host::ThePage().record.c_str(); }

// Virtual milliseconds since the program's start, whole ones; -1 when no
// run shows a machine.
EMSCRIPTEN_KEEPALIVE double PageVirtualMs() {
  const host::PageState& page = host::ThePage();
  if (page.machine == nullptr) return -1;
  return static_cast<double>((page.machine->NowNs() - page.startNs) / emu::NsPerMs);
}

// The machine models' names, one a line.
EMSCRIPTEN_KEEPALIVE const char* PageMachines() {
  handedOut.clear();
  for (const emu::MachineModel& model : emu::AllMachineModels()) {
    handedOut += std::string(model.name) + "\n";
  }
  return handedOut.c_str();
}
}
