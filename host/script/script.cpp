// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script/script.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/common/nearest_name.h"
#include "host/common/safe_text.h"
#include "host/keyboard/pc_keys.h"

namespace host {

namespace {

// Far beyond any run, and safe from overflow in nanoseconds.
constexpr uint64_t MaximumTimeMs = uint64_t{1} << 40;
// The highest plain stick position, itself allowed: 65535 parses and 65536 is refused.
constexpr uint32_t MaximumPolls = 65535;
constexpr double MaximumPercent = 100.0;

// Splits at runs of spaces and tabs, so no word is empty. `dump a#b # x` gives `dump` and `a#b`,
// since a # inside a word is kept. The words are views into the line, whose text must outlive
// them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t position = 0;
  while (position < line.size()) {
    while (position < line.size() && (line[position] == ' ' || line[position] == '\t')) ++position;
    if (position == line.size()) break;
    // A comment begins at a # that starts a word.
    if (line[position] == '#') break;
    const size_t start = position;
    while (position < line.size() && line[position] != ' ' && line[position] != '\t') ++position;
    words.push_back(line.substr(start, position - start));
  }
  return words;
}

// Accepts digits alone. from_chars takes no sign or leading space for an unsigned type, reports
// overflow as an error, and stops early at the x of "12x", which the comparison with end catches.
std::optional<uint64_t> ParseCount(std::string_view text) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// "50%" gives a fraction of 0.5, while "300" gives 300 polls; the field that does not apply is set
// to zero.
std::optional<AxisPosition> ParsePosition(std::string_view text) {
  if (text.ends_with('%')) {
    const std::string_view number = text.substr(0, text.size() - 1);
    // Digits with an optional fraction; no sign, no exponent.
    if (number.empty() || number.find_first_not_of("0123456789.") != std::string_view::npos) {
      return std::nullopt;
    }
    // strtod rather than from_chars: the web build's C++ library has no
    // from_chars for floating point.  The host keeps the C locale, whose
    // decimal point is '.'.
    const std::string digits(number);
    char* stop = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a fault here.
    errno = 0;
    const double percent = std::strtod(digits.c_str(), &stop);
    // The character check above lets "1.2.3" and "." through. strtod stops at the second point of
    // the first and converts nothing of the second, so stop falls short of the end and both are
    // refused.
    if (errno != 0 || stop != digits.c_str() + digits.size() || percent > MaximumPercent) {
      return std::nullopt;
    }
    return AxisPosition{true, 0, percent / 100.0};
  }
  const std::optional<uint64_t> polls = ParseCount(text);
  if (!polls || *polls > MaximumPolls) return std::nullopt;
  return AxisPosition{false, static_cast<uint32_t>(*polls), 0.0};
}

std::optional<emu::Stick> ParseStick(std::string_view text) {
  if (text == "a") return emu::Stick::A;
  if (text == "b") return emu::Stick::B;
  return std::nullopt;
}

std::string Quoted(std::string_view text) { return QuotedSafely(text); }

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Used for the suggestion after an unknown action. ParseAction compares the verbs itself, so a new
// action belongs in both places.
constexpr std::string_view Actions[] = {"key",    "down", "up",   "stick",
                                        "button", "port", "dump", "screenshot"};

// The key a mistyped key name most likely meant, with its prefixes when
// they are good ones: "ctrl+escc" gives " (did you mean ctrl+esc?)".
std::string GuessedKey(std::string_view typed) {
  // The search for the last separator skips the final character, so that in "ctrl++" the name is
  // "+" and not empty. The size test keeps size - 2 from wrapping on a shorter word.
  const size_t plus =
      typed.size() > 1 ? typed.rfind('+', typed.size() - 2) : std::string_view::npos;
  const size_t nameStart = plus == std::string_view::npos ? 0 : plus + 1;
  const std::optional<std::string_view> name = NearestName(typed.substr(nameStart), KeyNames());
  if (!name) return "";
  const std::string withPrefixes = std::string(typed.substr(0, nameStart)) + std::string(*name);
  // The prefixes are offered only if the whole combo parses; with a bad prefix the suggestion is
  // the bare key name.
  return DidYouMean(ParseKeyCombo(withPrefixes) ? std::string_view(withPrefixes) : *name);
}

// Parses the words after `at MS`; returns an error message or "".
std::string ParseAction(const std::vector<std::string_view>& words, ScriptAction& action) {
  // words must not be empty; ParseScript checks that before the call. action is assigned only just
  // before a return of "", so a fault leaves it as it was.
  const std::string_view verb = words[0];
  const size_t arguments = words.size() - 1;
  auto expect = [&](size_t count, std::string_view usage) -> std::string {
    if (arguments == count) return "";
    if (arguments < count) return std::string(verb) + ": expected " + std::string(usage);
    // words[0] is the verb, so the first surplus argument is at count + 1: for `key a b` count is
    // 1 and words[2], b, is named.
    return "unexpected " + Quoted(words[count + 1]) + " after " + std::string(verb);
  };

  if (verb == "key" || verb == "down" || verb == "up") {
    if (std::string error = expect(1, "a key name"); !error.empty()) return error;
    const std::optional<KeyCombo> combo = ParseKeyCombo(words[1]);
    if (!combo) return "unknown key " + Quoted(words[1]) + GuessedKey(words[1]);
    const KeyAction::Kind kind = verb == "key"    ? KeyAction::PressAndRelease
                                 : verb == "down" ? KeyAction::Press
                                                  : KeyAction::Release;
    action = KeyAction{kind, *combo};
    return "";
  }
  if (verb == "stick") {
    if (arguments < 1) return "stick: expected a or b";
    const std::optional<emu::Stick> stick = ParseStick(words[1]);
    if (!stick) return "stick: expected a or b, not " + Quoted(words[1]);
    // Tested before the three-argument form, or `stick a none` would be reported as lacking a Y
    // position.
    if (arguments >= 2 && words[2] == "none") {
      if (std::string error = expect(2, "none"); !error.empty()) return error;
      action = StickAction{*stick, false, {}, {}};
      return "";
    }
    if (std::string error = expect(3, "X Y (0 to 65535 or N%) or none"); !error.empty())
      return error;
    const std::optional<AxisPosition> x = ParsePosition(words[2]);
    if (!x) return "stick: bad X position " + Quoted(words[2]) + " (0 to 65535 or 0% to 100%)";
    const std::optional<AxisPosition> y = ParsePosition(words[3]);
    if (!y) return "stick: bad Y position " + Quoted(words[3]) + " (0 to 65535 or 0% to 100%)";
    action = StickAction{*stick, true, *x, *y};
    return "";
  }
  if (verb == "button") {
    if (std::string error = expect(2, "a1, a2, b1 or b2 and down or up"); !error.empty())
      return error;
    const std::string_view which = words[1];
    // The length is tested first, so the two index reads stay inside the word and "a12" is
    // refused.
    if (which.size() != 2 || (which[0] != 'a' && which[0] != 'b') ||
        (which[1] != '1' && which[1] != '2')) {
      return "button: expected a1, a2, b1 or b2, not " + Quoted(which);
    }
    if (words[2] != "down" && words[2] != "up") {
      return "button: expected down or up, not " + Quoted(words[2]);
    }
    // The script counts buttons from 1 and the action from 0: `b2` becomes stick B, button 1.
    action = ButtonAction{which[0] == 'a' ? emu::Stick::A : emu::Stick::B, which[1] - '1',
                          words[2] == "down"};
    return "";
  }
  if (verb == "port") {
    if (std::string error = expect(1, "present, absent or zeros"); !error.empty()) return error;
    if (words[1] == "present") {
      action = PortAction{emu::PortState::Present};
    } else if (words[1] == "absent") {
      action = PortAction{emu::PortState::Absent};
    } else if (words[1] == "zeros") {
      action = PortAction{emu::PortState::Zeros};
    } else {
      return "port: expected present, absent or zeros, not " + Quoted(words[1]);
    }
    return "";
  }
  if (verb == "dump" || verb == "screenshot") {
    if (std::string error = expect(1, "a file name"); !error.empty()) return error;
    // A C string ends at its first NUL, so such a name would be cut short wherever it is passed as
    // one.
    if (words[1].find('\0') != std::string_view::npos) {
      return std::string(verb) + ": a file name cannot hold a NUL byte: " + QuotedPath(words[1]);
    }
    // The path is copied because the words are views into the script's text, which the action may
    // outlive.
    action = WriteAction{verb == "dump" ? WriteAction::Dump : WriteAction::Screenshot,
                         std::string(words[1])};
    return "";
  }
  return "unknown action " + Quoted(verb) + DidYouMean(NearestName(verb, Actions));
}

// How many lines could hold a command: those with a word before any
// comment.  Blank lines and comments take no room.
size_t CommandLines(std::string_view text) {
  size_t count = 0;
  bool lineStart = true;
  for (const char character : text) {
    if (lineStart && character != ' ' && character != '\t' && character != '\r' &&
        character != '\n') {
      // The first character that is not blank decides for the whole line: # adds 0, anything else
      // 1. Faulty lines count too, so the result is an upper limit on the commands.
      count += character != '#';
      lineStart = false;
    }
    if (character == '\n') lineStart = true;
  }
  return count;
}

}  // namespace

bool ParseScript(std::string_view text, std::string_view fileName, Script& script,
                 std::string& error) {
  // Parsing stops at the first fault, and the commands read before it stay in script, so a caller
  // must not use them after false. An empty text is a valid script with no commands.
  script.commands.clear();
  // An editor's UTF-8 byte order mark is no part of the first command.
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  // Room for every command at once rather than twice that as a list grows.
  script.commands.reserve(CommandLines(text));
  uint64_t previousMs = 0;
  int lineNumber = 0;
  while (!text.empty()) {
    // Counted before any line is skipped, so that blank and comment lines keep the number in step
    // with the file.
    ++lineNumber;
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // A last line without a newline takes all the remaining text, which ends the loop.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    auto fail = [&](const std::string& message) {
      error = ShownSafely(fileName, MaximumShownPathCharacters) + ":" + std::to_string(lineNumber) +
              ": " + message;
      return false;
    };
    // Checked before the line is split; a comment counts towards the length, the line ending does
    // not.
    if (line.size() > MaximumLineBytes) {
      return fail("a line of more than " + std::to_string(MaximumLineBytes) + " bytes");
    }

    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    if (words[0] != "at") return fail("expected 'at MS ACTION', not " + Quoted(words[0]));
    if (words.size() < 2) return fail("at: expected a time in milliseconds");
    const std::optional<uint64_t> atMs = ParseCount(words[1]);
    if (!atMs || *atMs > MaximumTimeMs) {
      return fail("at: not a time in milliseconds: " + Quoted(words[1]));
    }
    // Equal times are allowed: 100 followed by 100 passes, 100 followed by 99 fails.
    if (*atMs < previousMs) {
      return fail("at " + std::to_string(*atMs) + " comes before the previous command's " +
                  std::to_string(previousMs));
    }
    if (words.size() < 3) return fail("at " + std::string(words[1]) + ": expected an action");
    ScriptAction action;
    // Drops `at` and the time, so that the verb becomes words[0] as ParseAction expects.
    const std::string message = ParseAction({words.begin() + 2, words.end()}, action);
    if (!message.empty()) return fail(message);
    script.commands.push_back(ScriptCommand{*atMs, lineNumber, std::move(action)});
    previousMs = *atMs;
  }
  return true;
}

bool LoadScript(const std::string& path, Script& script, std::string& error) {
  // No line to name in these faults: the messages name the option and the
  // file.  Reading stops one byte past the limit, so that /dev/zero or a
  // runaway recording cannot take the host's memory.
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  bool readable = file != nullptr;
  // Saved before other calls can change errno. It matters only if fopen failed; after an open file
  // it is replaced below.
  int readErrno = errno;
  if (readable) {
    char buffer[65536];
    size_t count = 0;
    // The size is tested before each read, so a file of exactly the limit gets one more read,
    // which finds the end. The text can pass the limit by at most one buffer.
    while (text.size() <= MaximumScriptBytes &&
           (count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
      text.append(buffer, count);
    }
    // fread returns 0 both at the end of a file and on an error, and ferror tells them apart. On
    // Linux a directory can be opened this way and fails only when read.
    readable = std::ferror(file) == 0;
    // Taken before fclose, which may set errno itself.
    readErrno = errno;
    std::fclose(file);
  }
  if (!readable) {
    error = "--script: cannot read " + QuotedPath(path) + ": " + std::strerror(readErrno);
    return false;
  }
  if (text.size() > MaximumScriptBytes) {
    // The shift turns bytes back into megabytes: 64 << 20 shows as 64.
    error = "--script: " + QuotedPath(path) + " holds more than " +
            std::to_string(MaximumScriptBytes >> 20) + " MB, more than a script may";
    return false;
  }
  return ParseScript(text, path, script, error);
}

}  // namespace host
