// SPDX-License-Identifier: GPL-2.0-or-later
// A whole scripted run of a program (FUZZ_PROGRAM_ENTRY, FUZZ_PROGRAM_NAME)
// on any script: the run ends with the program's own exit code or at its
// time-out, and every dump, while it runs and at the end, has the shape the
// contract gives it.  The first byte picks the machine.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "emu/machine_models.h"
#include "fuzz/checks.h"
#include "fuzz/program.h"
#include "host/outputs/dump.h"
#include "host/running/program_run.h"
#include "host/script/script.h"

namespace {

// Long enough for either program to reach every phase a script can drive.
constexpr emu::TimeNs TimeOutNs = 3 * emu::NsPerSecond;

size_t Utf8Characters(const std::string& text) {
  size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

void CheckDump(const emu::Machine& machine, bool ended) {
  const std::string text = host::ScreenDump(machine, fuzz::ProgramName);
  const nlohmann::json dump = nlohmann::json::parse(text, nullptr, false);
  fuzz::Require(!dump.is_discarded(), "a dump is JSON", text);
  fuzz::Require(dump["program"] == fuzz::ProgramName, "a dump names the program");
  fuzz::Require(dump["ended"] == ended, "a dump says whether the program ended");
  fuzz::Require(dump["exit_code"].is_null() != ended, "an exit code exactly when it ended");
  const nlohmann::json& video = dump["video"];
  const size_t columns = video["columns"].get<size_t>();
  const size_t rows = video["rows"].get<size_t>();
  fuzz::Require(dump["text"].size() == rows && dump["attributes"].size() == rows,
                "a row of text and of attributes for every screen row");
  for (size_t row = 0; row < rows; ++row) {
    fuzz::Require(Utf8Characters(dump["text"][row].get<std::string>()) == columns,
                  "every row exactly `columns` characters");
    fuzz::Require(dump["attributes"][row].size() == columns, "an attribute for every cell");
  }
  const nlohmann::json& cursor = dump["cursor"];
  fuzz::Require(cursor["row"].get<int>() >= 1 && cursor["column"].get<int>() >= 1,
                "the cursor is 1-based");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto models = emu::AllMachineModels();
  const emu::MachineModel& model = models[data[0] % models.size()];
  host::Script script;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!host::ParseScript(text, "fuzz.txt", script, error)) return 0;

  host::ProgramRun run(model, fuzz::ProgramName, model.defaultStartMode, 0x07);
  fuzz::Require(run.Prepared(), "every machine shows its own start mode");
  emu::Machine& machine = run.Machine();
  run.Schedule(script, [&machine](const host::WriteAction&) { CheckDump(machine, false); });
  const emu::ProgramEnd outcome = run.Run(fuzz::Entry, machine.NowNs() + TimeOutNs);
  if (outcome.exitCode) {
    const uint8_t code = *outcome.exitCode;
    fuzz::Require(code == 0 || code == 1 || code == 2 || code == 255,
                  "the program's exit code is one it has");
  } else {
    fuzz::Require(outcome.stopped == emu::StopReason::TimedOut, "otherwise the time-out ended it");
  }
  CheckDump(machine, outcome.exitCode.has_value());
  return 0;
}
