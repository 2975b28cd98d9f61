// SPDX-License-Identifier: GPL-2.0-or-later
// One run of DOSBox for a test: a private X server (Xvfb), a DOSBox of the
// chosen machine whose drive C holds the programs, a batch file that shows
// the emulated PC's start-up screen, runs one command and keeps its exit code and the
// cursor shape it left, and keys
// sent with xdotool.  The joystick is driven through a mapper file that binds
// host keys to the emulated stick.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace harness {

struct DosboxSetup {
  std::string machine;       // DOSBox's machine= (cga, ega, vgaonly, hercules)
  std::string joystickType;  // DOSBox's joysticktype= (none, 2axis, 4axis)
  std::filesystem::path mapperFile;
  std::string command;  // typed at the prompt, as the emulated PC shows it: TRIMSCOPE
  std::vector<std::filesystem::path> files;  // copied to drive C
  int startMode = -1;  // the BIOS mode set before the start-up screen; -1: DOSBox's own
};

// The cursor shape's bytes of the BIOS data area: start (0040:0061) and end
// (0040:0060); -1 when not read.
struct CursorShape {
  int start = -1;
  int end = -1;
};

class Dosbox {
 public:
  // Starts the X server and DOSBox in folder (emptied first) and waits for
  // DOSBox's window.  DOSBox at times fails to open the display: it is
  // started again, a few times.  Null with the reason in error.
  static std::unique_ptr<Dosbox> Start(const DosboxSetup& setup,
                                       const std::filesystem::path& folder, std::string& error);
  ~Dosbox();
  Dosbox(const Dosbox&) = delete;
  Dosbox& operator=(const Dosbox&) = delete;

  // X key names (space, g, Escape, F10, l): focus the window, then press and
  // release, press, or release.
  void Key(const std::string& key);
  void Down(const std::string& key);
  void Up(const std::string& key);
  // Down, held for ms milliseconds, up.
  void Press(const std::string& key, int ms);

  // A screenshot (Ctrl-F5): the path of the new PNG, or "" after a time-out.
  std::filesystem::path Capture();

  // The command's exit code once the batch file has written it; -1 after
  // timeoutMs.  The batch file then waits for a key before DOSBox quits, so
  // the screen the command left can still be captured.
  int ExitCode(int timeoutMs);
  // The cursor shape the command left, read by the batch file after its
  // exit code; -1s after timeoutMs.
  CursorShape CursorShapeLeft(int timeoutMs);
  // Lets the batch file end and DOSBox quit.
  void Quit();

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  Dosbox() = default;
  bool Launch(const DosboxSetup& setup, std::string& error);
  void Xdotool(const std::vector<std::string>& arguments);

  std::filesystem::path folder_;
  std::string display_;
  std::string window_;
  int xvfbPid_ = -1;
  int dosboxPid_ = -1;
  int presses_ = 0;  // of the capture key, one capture each unless lost
};

}  // namespace harness
