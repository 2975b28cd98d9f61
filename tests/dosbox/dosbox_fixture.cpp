// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/dosbox/dosbox_fixture.h"

#include <chrono>
#include <thread>

namespace harness {

namespace fs = std::filesystem;

namespace {

// Runs a program in DOSBox and on the emulated PC and brings the two results together for
// comparison. Captures are repeated, CaptureGap apart, until they agree with each other, with an
// emulated shot or with the size of a mode. An emulated shot supplies the palette, size and cell
// grid by which a capture is read, so the emulated run has to exist before a capture is judged.
// AwaitEnd belongs last for a Dosbox, as it lets DOSBox quit.
constexpr int StillTries = 8;
constexpr auto CaptureGap = std::chrono::milliseconds(250);
// With 250 ms after each failed try, 24 tries give the screen at least 6 seconds to arrive.
constexpr int SettleTries = 24;

}  // namespace

void PrintTo(const Machine& machine, std::ostream* out) { *out << machine.dosbox; }

std::string MachineTestName(const ::testing::TestParamInfo<Machine>& info) {
  return info.param.dosbox;
}

fs::path TestFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // A parameterised test has slashes in its names, which would otherwise make nested folders.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const fs::path folder = fs::current_path() / "output" / name;
  // Remembers the test last seen: its first call empties the folder, and later calls keep what
  // DOSBox and the emulated PC have already written there.
  static std::string prepared;
  if (prepared != name) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    prepared = name;
  }
  return folder;
}

std::unique_ptr<Dosbox> StartDosbox(const std::string& machine, const std::string& joystickType,
                                    const std::string& mapper, const std::string& command,
                                    const std::string& program, int startMode) {
  DosboxSetup setup;
  setup.machine = machine;
  setup.startMode = startMode;
  setup.joystickType = joystickType;
  setup.mapperFile = fs::path(DOSBOX_MAPPERS_DIR) / mapper;
  setup.command = command;
  setup.files = {fs::path(DOS_PROGRAMS_DIR) / program, fs::path(DOSBOX_HELPERS_DIR) / "SHOWCMD.COM",
                 fs::path(DOSBOX_HELPERS_DIR) / "WAITKEY.COM",
                 fs::path(DOSBOX_HELPERS_DIR) / "STARTUP.COM",
                 fs::path(DOSBOX_HELPERS_DIR) / "CURSHAPE.COM"};
  std::string error;
  // Start empties the folder it is given, so DOSBox gets a subfolder and the emulated results
  // beside it survive.
  auto dosbox = Dosbox::Start(setup, TestFolder() / "dosbox", error);
  EXPECT_NE(dosbox, nullptr) << "DOSBox on " << machine << ": " << error;
  return dosbox;
}

ColourPicture ReadAs(const fs::path& capture, const EmulatedShot& emulated) {
  // DOSBox may draw 8 dots a cell where the emulated picture has 9; the palette and size must come
  // from the variant that fits this capture.
  const EmulatedShot like = AsCaptured(emulated, capture);
  ColourPicture picture;
  std::string error;
  EXPECT_TRUE(ReadCapture(capture, like.picture.palette, like.picture.width, like.picture.height,
                          picture, error))
      << error;
  return picture;
}

// Each capture is compared with the one before it, not with the emulated picture: like only tells
// how to read them, so a still but wrong screen is returned too.
fs::path StillCapture(Dosbox& dosbox, const EmulatedShot& like) {
  fs::path previous = dosbox.Capture();
  for (int i = 0; i < StillTries && !previous.empty(); ++i) {
    // DOSBox may lag behind under load: captures taken at once could show
    // one emulated moment.
    std::this_thread::sleep_for(CaptureGap);
    const fs::path next = dosbox.Capture();
    if (next.empty()) break;
    // The blinking cursor aside, which may stand in another cell in each.
    const EmulatedShot shot = AsCaptured(like, next);
    if (CellDifferences(ReadAs(previous, like), ReadAs(next, like), shot.grid, shot.Font(),
                        shot.cursorRow, shot.cursorColumn, 2)
            .empty()) {
      return next;
    }
    previous = next;
  }
  ADD_FAILURE() << (previous.empty() ? "DOSBox wrote no capture into "
                                     : "the screen did not keep still in ")
                << dosbox.Folder();
  return {};
}

// Does not fail the test itself: after the last try it returns a capture that still differs, or an
// empty path, and the caller's comparison reports it. Scenario and machine stay empty here because
// only an empty result, meaning a match, matters.
fs::path SettledCapture(Dosbox& dosbox, const EmulatedRun& run, const std::string& name) {
  fs::path capture;
  for (int i = 0; i < SettleTries; ++i) {
    capture = dosbox.Capture();
    if (!capture.empty() && CompareScreens("", "", capture, run, name).empty()) break;
    std::this_thread::sleep_for(CaptureGap);
  }
  return capture;
}

// Up to three presses, each followed by up to six captures, so that a slow mode change is not
// answered with another key at once. A holdMs of 0 or less taps the key.
bool PressForMode(Dosbox& dosbox, const std::string& key, int holdMs, const EmulatedShot& like) {
  for (int press = 0; press < 3; ++press) {
    if (holdMs > 0) {
      dosbox.Press(key, holdMs);
    } else {
      dosbox.Key(key);
    }
    for (int i = 0; i < 6; ++i) {
      std::this_thread::sleep_for(CaptureGap);
      const fs::path capture = dosbox.Capture();
      if (capture.empty()) continue;
      const PngSize size = SizeOfPng(capture);
      const EmulatedShot shot = AsCaptured(like, capture);
      // Only the size tells the mode, not the content. A capture with every line doubled counts as
      // well: a picture of 200 lines matches a height of 200 or 400.
      if (size.width == shot.picture.width &&
          (size.height == shot.picture.height || size.height == 2 * shot.picture.height)) {
        return true;
      }
    }
  }
  return false;
}

DosboxEnd AwaitEnd(Dosbox& dosbox, const EmulatedRun* run, const std::string& name) {
  DosboxEnd end;
  // The order follows the batch file: it writes the exit code, then the cursor shape, then waits
  // for a key with the screen intact. The capture must come before Quit, whose key ends that wait.
  end.exitCode = dosbox.ExitCode(20000);
  end.cursor = dosbox.CursorShapeLeft(10000);
  if (run != nullptr) end.capture = SettledCapture(dosbox, *run, name);
  dosbox.Quit();
  return end;
}

std::string CompareCursorShapes(const std::string& scenario, const std::string& machine,
                                const CursorShape& left, const EmulatedRun& run,
                                const std::string& name) {
  const std::string where = scenario + " on " + machine + ": ";
  // A negative start is the value left when no shape was read in time; it must not be compared as
  // a number.
  if (left.start < 0) return where + "DOSBox's batch file wrote no cursor shape";
  const auto shot = run.shots.find(name);
  if (shot == run.shots.end()) return where + "no emulated dump " + name;
  const auto& cursor = shot->second.dump["cursor"];
  if (!cursor.contains("start") || !cursor.contains("end")) {
    return where + "the emulated dump has no cursor start and end";
  }
  const int start = cursor["start"].get<int>();
  const int end = cursor["end"].get<int>();
  if (left.start == start && left.end == end) return "";
  return where + "cursor start " + std::to_string(left.start) + " end " + std::to_string(left.end) +
         " in DOSBox, start " + std::to_string(start) + " end " + std::to_string(end) + " emulated";
}

EmulatedRun RunOnEmulatedPc(const std::string& program, const Machine& machine,
                            const std::string& script, const std::string& name) {
  const std::string executable = program == "trimscope" ? TRIMSCOPE_EXE : STICKMON_EXE;
  // Mode 7 gives " --start-mode 7"; the leading blank matters, as the text is appended directly to
  // the command line.
  const std::string options =
      machine.startMode >= 0 ? " --start-mode " + std::to_string(machine.startMode) : "";
  // The name is part of the folder, so several runs within one test keep their shots apart.
  EmulatedRun run = RunEmulated(executable, machine.emulated, script,
                                TestFolder() / ("emulated-" + name), options);
  EXPECT_EQ(run.error, "") << "the emulated PC on " << machine.emulated;
  return run;
}

}  // namespace harness
