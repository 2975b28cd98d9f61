// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/dosbox/emulated_screens.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace harness {

namespace fs = std::filesystem;

// Runs a script on the emulated PC and compares the screens it dumps with a capture from DOSBox.
// RunEmulated turns the script's shot lines into screenshot and dump commands, runs the program
// and loads each picture with its dump into an EmulatedShot. CompareScreens then gathers the shots
// of a name, adapts each to the capture's cell width and looks for one without differences. The
// grid worked out from picture and dump drives all of this, including the font here: 350 lines in
// 25 rows make cells 14 high and select the 8x14 font.
const emu::Font& EmulatedShot::Font() const {
  switch (grid.cellHeight) {
    case 8:
      return emu::Font8x8();
    case 14:
      return emu::Font8x14();
    default:
      return emu::Font8x16();
  }
}

EmulatedRun RunEmulated(const std::string& executable, const std::string& machine,
                        const std::string& script, const fs::path& folder,
                        const std::string& options) {
  EmulatedRun run;
  fs::create_directories(folder);
  std::istringstream lines(script);
  std::ostringstream expanded;
  std::vector<std::string> names;
  std::string endOptions;
  // Registers the name for loading after the run and asks for both files. A shot at "end" has no
  // time to stand in the script, so it becomes options of the command line instead.
  auto addShot = [&](const std::string& at, const std::string& name) {
    names.push_back(name);
    const std::string png = (folder / (name + ".png")).string();
    const std::string json = (folder / (name + ".json")).string();
    if (at == "end") {
      endOptions = " --screenshot '" + png + "' --dump '" + json + "'";
      return;
    }
    expanded << "at " << at << " screenshot " << png << "\n"
             << "at " << at << " dump " << json << "\n";
  };
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> word;
    for (std::string w; words >> w;) word.push_back(w);
    if (word.size() == 3 && word[0] == "shot") {
      addShot(word[1], word[2]);
    } else if (word.size() == 5 && word[0] == "shots") {
      const int from = std::stoi(word[1]);
      const int to = std::stoi(word[2]);
      const int step = std::stoi(word[3]);
      // "shots 100 300 100 s" gives s.0 at 100, s.1 at 200 and s.2 at 300; the end is included,
      // and the step must be above 0. ShotsNamed relies on this numbering from 0.
      for (int at = from, index = 0; at <= to; at += step, ++index) {
        addShot(std::to_string(at), word[4] + "." + std::to_string(index));
      }
    } else {
      expanded << line << "\n";
    }
  }
  const fs::path scriptPath = folder / "script.txt";
  std::ofstream(scriptPath) << expanded.str();
  const std::string command = "'" + executable + "' --machine " + machine + options +
                              " --script '" + scriptPath.string() + "'" + endOptions +
                              " > /dev/null 2> '" + (folder / "stderr.txt").string() + "'";
  const int raw = std::system(command.c_str());
  // A program that did not exit normally gives -1. The status does not stop the loading below; a
  // missing picture or dump does.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  for (const std::string& name : names) {
    EmulatedShot shot;
    // The first shot that cannot be read ends the loading, with the reason in error and the
    // earlier shots kept.
    if (!ReadIndexedPng(folder / (name + ".png"), shot.picture, run.error)) return run;
    std::ifstream dump(folder / (name + ".json"));
    // With exceptions turned off, a missing or broken dump comes back as a discarded value, tested
    // next.
    shot.dump = nlohmann::json::parse(dump, nullptr, false);
    if (shot.dump.is_discarded()) {
      run.error = "no dump for " + name;
      return run;
    }
    const auto& video = shot.dump["video"];
    shot.grid.columns = video["columns"];
    shot.grid.rows = video["rows"];
    // A picture 720 wide with 80 columns has cells of 9 dots, the case that AsCaptured looks for.
    shot.grid.cellWidth = shot.picture.width / shot.grid.columns;
    shot.grid.cellHeight = shot.picture.height / shot.grid.rows;
    // The dump counts rows and columns from 1, the grid from 0. In graphics or with a hidden
    // cursor the shot's initial values stay.
    if (!video["graphics"].get<bool>() && shot.dump["cursor"]["visible"].get<bool>()) {
      shot.cursorRow = shot.dump["cursor"]["row"].get<int>() - 1;
      shot.cursorColumn = shot.dump["cursor"]["column"].get<int>() - 1;
    }
    run.shots.emplace(name, std::move(shot));
  }
  return run;
}

// Narrows 9-dot cells to 8 only when the capture is that wide: for 80 columns, a capture of 640
// against a picture of 720. Otherwise the shot comes back unchanged, so callers can pass any shot
// through here.
EmulatedShot AsCaptured(const EmulatedShot& shot, const fs::path& capture) {
  if (shot.grid.cellWidth != 9 || SizeOfPng(capture).width != shot.grid.columns * 8) return shot;
  EmulatedShot narrow = shot;
  narrow.picture = EightDotCells(shot.picture, shot.grid);
  narrow.grid.cellWidth = 8;
  return narrow;
}

// Takes the plain name first, then name.0, name.1 and so on up to the first gap. The pointers lead
// into run.shots, so run must outlive them.
std::vector<const EmulatedShot*> ShotsNamed(const EmulatedRun& run, const std::string& name) {
  std::vector<const EmulatedShot*> shots;
  if (const auto one = run.shots.find(name); one != run.shots.end()) shots.push_back(&one->second);
  for (int index = 0;; ++index) {
    const auto next = run.shots.find(name + "." + std::to_string(index));
    if (next == run.shots.end()) break;
    shots.push_back(&next->second);
  }
  return shots;
}

// One matching shot is enough, which lets a series taken over time stand for a screen that
// changes, such as one with a blinking part.
std::string CompareScreens(const std::string& scenario, const std::string& machine,
                           const fs::path& capture, const EmulatedRun& run,
                           const std::string& name) {
  const std::string where = scenario + " on " + machine + " (" + capture.string() + "): ";
  if (capture.empty()) return where + "no capture";
  const auto shots = ShotsNamed(run, name);
  if (shots.empty()) return where + "no emulated screen " + name;
  std::string closest;
  for (const EmulatedShot* emulated : shots) {
    const EmulatedShot shot = AsCaptured(*emulated, capture);
    ColourPicture dosbox;
    std::string error;
    if (!ReadCapture(capture, shot.picture.palette, shot.picture.width, shot.picture.height, dosbox,
                     error)) {
      return where + error;
    }
    const std::string differences = CellDifferences(dosbox, shot.picture, shot.grid, shot.Font(),
                                                    shot.cursorRow, shot.cursorColumn);
    if (differences.empty()) return "";
    // The text of differences starts with a number, and the shot with the lowest one is reported:
    // of 12 and 3, the text with 3 stays.
    if (closest.empty() || std::stoi(differences) < std::stoi(closest)) closest = differences;
  }
  return where + closest;
}

}  // namespace harness
