// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/dump.h"

#include <nlohmann/json.hpp>

#include "host/common/utf8.h"
#include "host/outputs/atomic_file.h"
#include "host/outputs/screen_text.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;

// Turns the state of a machine into a JSON text and writes it to a file. Document gathers the
// values into one ordered object, Layout turns that object into text, and ScreenDump joins the
// two. WriteDump hands the finished text to WriteFileAtomically. The machine is only read, through
// a const reference.
Json Document(const emu::Machine& machine, std::string_view programName) {
  const emu::Video& video = machine.Video();
  const emu::VideoMode& mode = video.Mode();
  const ScreenText screen = ReadScreenText(video);
  Json text = Json::array();
  for (const std::string& row : screen.rows) {
    std::string line;
    // The JSON library throws when it dumps a string that is not valid UTF-8, so each CP437 byte
    // is converted first. A line may therefore hold more bytes than the row has characters.
    for (const char character : row) line += Cp437ToUtf8(static_cast<uint8_t>(character));
    text.push_back(std::move(line));
  }
  Json attributes = screen.attributes;

  // Keys keep the order in which they are inserted, so the order of these statements is the order
  // in the dump.
  Json document;
  document["program"] = programName;
  document["ended"] = machine.Ended();
  // Null means there is no exit code, which keeps that case apart from an exit code of 0.
  document["exit_code"] = machine.ExitCode() ? Json(*machine.ExitCode()) : Json(nullptr);
  document["virtual_ms"] = machine.NowNs() / emu::NsPerMs;
  document["video"] = Json{{"mode", mode.number},
                           {"graphics", mode.graphics},
                           {"width", mode.graphics ? mode.width : 0},
                           {"height", mode.graphics ? mode.height : 0},
                           {"columns", mode.columns},
                           {"rows", mode.rows}};
  // Row and column are written one higher than the video reports them, so its 0, 0 reads as 1, 1.
  document["cursor"] = Json{{"row", video.CursorRow() + 1},
                            {"column", video.CursorColumn() + 1},
                            {"visible", video.CursorVisible()},
                            {"start", video.CursorStartByte()},
                            {"end", video.CursorEndByte()}};
  document["text"] = std::move(text);
  document["attributes"] = std::move(attributes);
  document["speaker"] =
      Json{{"on", machine.Timer().SpeakerOn()}, {"hz", machine.Timer().SpeakerHz()}};
  // BIOS calls that the emulated PC did not serve, once each: only when any.
  if (!machine.Unserved().empty()) document["unserved"] = machine.Unserved();
  return document;
}

// Objects on one line each, the screen's rows one per line: a dump reads
// like the screen and diffs row by row.
std::string Layout(const Json& document) {
  std::string out = "{\n";
  bool first = true;
  for (const auto& [key, value] : document.items()) {
    if (!first) out += ",\n";
    first = false;
    // Dumping the key as JSON adds its quotes and any escapes.
    out += "  " + Json(key).dump() + ": ";
    // Only arrays at the top level are spread over lines; an array inside an element stays on that
    // element's line.
    if (value.is_array()) {
      out += "[";
      for (size_t index = 0; index < value.size(); ++index) {
        out += index == 0 ? "\n    " : ",\n    ";
        out += value[index].dump();
      }
      // An empty array closes on the same line, as [].
      out += value.empty() ? "]" : "\n  ]";
    } else {
      out += value.dump();
    }
  }
  out += "\n}\n";
  return out;
}

}  // namespace

std::string Cp437ToUtf8(uint8_t character) {
  std::string text;
  AppendUtf8(text, emu::Cp437ToUnicode(character));
  return text;
}

std::string ScreenDump(const emu::Machine& machine, std::string_view programName) {
  return Layout(Document(machine, programName));
}

bool WriteDump(const std::string& path, const emu::Machine& machine, std::string_view programName,
               std::string& error) {
  // The whole text is built before the output is opened, so an exception while building it leaves
  // the path untouched.
  return WriteFileAtomically(path, ScreenDump(machine, programName), error);
}

}  // namespace host
