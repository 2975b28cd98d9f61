// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/command_line/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <span>
#include <vector>

#include "host/common/nearest_name.h"
#include "host/common/safe_text.h"

namespace host {

namespace {

// Turns a command line into one of three results: options to run with, text for standard output,
// or a refusal with UsageExitStatus. ParseCommandLine registers the options with CLI11, looks over
// the words once itself, lets CLI11 fill local strings and fields of Options, and then converts
// the strings one after another; the first problem found ends the work. Refusals pass through
// Failure, which puts the program's name in front and makes the message one line. The small
// parsers return nullopt for bad text and leave the wording to their caller, which knows the
// option's name.
constexpr std::string_view Version = "1.0.0";
// Far beyond any run a person or a script makes, and safe from overflow when
// turned into nanoseconds.
constexpr uint64_t MaximumTimeoutMs = uint64_t{1} << 40;

// The comma goes in before each name but the first, so the list has none at either end. Both the
// help's footer and the refusal of an unknown machine show this list.
std::string MachineNames() {
  std::string names;
  for (const emu::MachineModel& model : emu::AllMachineModels()) {
    if (!names.empty()) names += ", ";
    names += model.name;
  }
  return names;
}

// The whole text has to be the number. std::from_chars takes no leading space, sign or 0x prefix
// and reports overflow as an error, and a stop short of the end means trailing characters: "12"
// gives 12, while "", "+12", "12a" and a number past 64 bits give nullopt.
std::optional<uint64_t> ParseUnsigned(std::string_view text, int base) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The words of the options that take one of a fixed set, for their
// messages' "did you mean".
constexpr std::string_view DisplayWords[] = {"auto", "window", "terminal", "none"};
// Only whole words can be suggested; the index form I[,J] is described in the refusal's text
// instead.
constexpr std::string_view JoystickWords[] = {"auto", "mouse", "none"};
// ParseCommandLine also accepts the spelling "centered", which is left out here so that
// suggestions use the spelling the help shows.
constexpr std::string_view StickBWords[] = {"centred", "absent"};

// Matching is exact and case-sensitive. A new kind needs a line here, a word in DisplayWords, and
// a mention in the help and in the refusal's text.
std::optional<DisplayKind> ParseDisplay(std::string_view text) {
  if (text == "auto") return DisplayKind::Auto;
  if (text == "window") return DisplayKind::Window;
  if (text == "terminal") return DisplayKind::Terminal;
  if (text == "none") return DisplayKind::None;
  return std::nullopt;
}

// "OPTION: expected WHAT, not 'TYPED'", with the word of words that the user
// most likely meant.
std::string NotExpected(std::string_view option, std::string_view what, const std::string& typed,
                        std::span<const std::string_view> words) {
  return std::string(option) + ": expected " + std::string(what) + ", not '" + typed + "'" +
         DidYouMean(NearestName(typed, words));
}

// A host joystick index is decimal, 0 to 255, so the conversion to int cannot lose anything.
// Whether such a joystick exists is not looked at here.
std::optional<int> ParseIndex(std::string_view text) {
  const std::optional<uint64_t> value = ParseUnsigned(text, 10);
  if (!value || *value > 255) return std::nullopt;
  return static_cast<int>(*value);
}

// Tries the fixed words first and reads anything else as indices. "2" sets first to 2 and leaves
// second as JoystickChoice starts it; "0,1" sets both.
std::optional<JoystickChoice> ParseJoystick(std::string_view text) {
  JoystickChoice choice;
  if (text == "auto") return choice;
  if (text == "mouse") {
    choice.kind = JoystickChoice::Mouse;
    return choice;
  }
  if (text == "none") {
    choice.kind = JoystickChoice::None;
    return choice;
  }
  choice.kind = JoystickChoice::Indices;
  const size_t comma = text.find(',');
  // Without a comma, find gives npos and substr(0, npos) is the whole text, so one call serves
  // both forms.
  const std::optional<int> first = ParseIndex(text.substr(0, comma));
  if (!first) return std::nullopt;
  choice.first = *first;
  if (comma != std::string_view::npos) {
    // Everything after the first comma must be one index: "1," fails on the empty rest, and
    // "0,1,2" fails because "1,2" is not a number.
    const std::optional<int> second = ParseIndex(text.substr(comma + 1));
    if (!second) return std::nullopt;
    choice.second = *second;
  }
  return choice;
}

// The help text fits an 80-column terminal: option names in the first
// HelpNameWidth columns, their descriptions wrapped beside them.
constexpr size_t HelpWidth = 79;
// Also handed to CLI11 as its column width, so the option rows and the host key rows line up.
// Descriptions get the remaining 79 - 24 = 55 columns.
constexpr size_t HelpNameWidth = 24;

// text with its spaces turned into line breaks where a line would grow
// longer than width.
std::string Wrapped(const std::string& text, size_t width) {
  // Each break replaces a space one for one, so wrapped keeps the length of what was read and the
  // saved positions stay valid. With width 5, "ab cd ef" grows to "ab cd " (6 characters), the
  // space at index 5 becomes the break, and the next line starts at index 6.
  std::string wrapped;
  size_t lineStart = 0;
  size_t lastSpace = std::string::npos;
  for (char c : text) {
    // Taken before the append, so the size is the index the space is about to have.
    if (c == ' ') lastSpace = wrapped.size();
    wrapped += c;
    // A word longer than width has no space to break at and stays whole; its line ends at the next
    // space. Line breaks already in text do not start a new count, so callers pass text without
    // any.
    if (wrapped.size() - lineStart > width && lastSpace != std::string::npos &&
        lastSpace >= lineStart) {
      wrapped[lastSpace] = '\n';
      lineStart = lastSpace + 1;
      // The space just used belongs to the finished line. Since it was the last one seen, the new
      // line holds no space yet.
      lastSpace = std::string::npos;
    }
  }
  return wrapped;
}

// The first line of --help: what the program does.
std::string Summary(const std::string& programName) {
  // A program added without a sentence of its own still gets the general one at the end.
  if (programName == "trimscope") {
    return "trimscope calibrates joystick A of the PC's game port, on an emulated PC.";
  }
  if (programName == "stickmon") {
    return "stickmon shows the counts and buttons of joysticks A and B, on an emulated PC.";
  }
  return programName + " runs on an emulated PC.";
}

struct HostKeyRow {
  std::string_view keys;  // after Ctrl+]
  std::string_view does;
};

// The host keys as host/frontend/host_keys.cpp binds them, in a section of
// the help of their own; a new host key adds its row here.
constexpr HostKeyRow HostKeyRows[] = {
    {"arrows", "move joystick A by a twentieth of its travel (with Shift: a two-hundredth)"},
    {"c", "joystick A back to the middle"},
    {"1, 2", "press and let go joystick A's button 1 or 2; the stick stays where it is"},
    {"m", "tone off and on"},
    {"q", "leave at once, exit status 130"},
    {"F11", "window: fill the screen; again, the window back"},
    {"PgUp, PgDn, f", "terminal: look at rows that do not fit; f follows what changes again"},
    {"Esc, Enter", "back to the PC (any other key goes to the PC and ends them too)"},
};

// The host keys' section: each row laid out as the options are, keys in the
// first HelpNameWidth columns.
std::string HostKeysHelp() {
  std::string help = Wrapped(
      "Host keys, in the window and the terminal: Ctrl+] and then any of "
      "these, which the PC never sees:",
      HelpWidth);
  for (const HostKeyRow& row : HostKeyRows) {
    std::string line = "  " + std::string(row.keys);
    // resize pads short keys but would also cut long ones: with the two leading spaces, keys may
    // take up to 22 characters.
    line.resize(HelpNameWidth, ' ');
    const std::string does = Wrapped(std::string(row.does), HelpWidth - HelpNameWidth);
    for (const char c : does) {
      line += c;
      // Wrapped only breaks the description, so each continuation line is indented here to start
      // under the first.
      if (c == '\n') line += std::string(HelpNameWidth, ' ');
    }
    // The break comes before each row, so the text ends without one and the caller sets the blank
    // line after it.
    help += "\n" + line;
  }
  return help;
}

// CLI11's messages can span lines; the contract wants one.
std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // Breaks at the end are already gone, so they do not turn into trailing spaces. Other control
  // bytes are left for ShownSafely.
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

// Options stay unset, which tells the caller not to run. OneLine works before ShownSafely, so that
// line breaks inside a message become plain spaces before control bytes are escaped.
ParsedCommandLine Failure(std::string_view programName, const std::string& message) {
  ParsedCommandLine parsed;
  parsed.exitStatus = UsageExitStatus;
  // What the user typed is shown with its control bytes escaped.
  parsed.error =
      ShownSafely(OneLine(std::string(programName) + ": " + message), MaximumShownPathCharacters);
  return parsed;
}

// The first word on the command line that is not an option: an unknown
// option, with the known one it most likely meant, or an argument, which the
// program does not take.
ParsedCommandLine UnexpectedWord(std::string_view programName, const CLI::App& app,
                                 const std::vector<std::string>& words) {
  // words must not be empty, because front() is read below when none of them looks like an option;
  // both callers check this first.
  const std::string help = "; " + std::string(programName) + " --help lists the options";
  // An option is reported ahead of an argument even if it comes later: "foo --bad" names --bad. A
  // lone "-" counts as an argument.
  const auto option = std::find_if(words.begin(), words.end(), [](const std::string& word) {
    return word.size() > 1 && word.front() == '-';
  });
  if (option == words.end()) {
    return Failure(programName, "unexpected argument '" + words.front() +
                                    "': the program takes no arguments, only options" + help);
  }
  // The value is cut off, so "--machin=vga" is compared and reported as "--machin". Without "=",
  // find gives npos and the whole word is kept.
  const std::string_view typed = std::string_view(*option).substr(0, option->find('='));
  std::vector<std::string> known;
  for (const CLI::Option* candidate : app.get_options()) {
    for (const std::string& name : candidate->get_lnames()) known.push_back(name);
  }
  // The views point into known, so they are made only once it is complete: a push_back that
  // reallocates would leave them dangling.
  const std::vector<std::string_view> names(known.begin(), known.end());
  const size_t nameStart = typed.find_first_not_of('-');
  // CLI11 keeps long names without their dashes, so the typed word loses its own before the
  // comparison. A word of nothing but dashes is compared as empty text.
  const std::string_view bare = nameStart == std::string_view::npos ? "" : typed.substr(nameStart);
  const std::optional<std::string_view> name = NearestName(bare, names);
  // A string of its own, because DidYouMean is given a view that has to stay valid during the
  // call.
  const std::string meant = name ? "--" + std::string(*name) : "";
  return Failure(programName,
                 "unknown option '" + std::string(typed) + "'" +
                     DidYouMean(name ? std::optional<std::string_view>(meant) : std::nullopt) +
                     help);
}

// An option given without its value, or more than once; CLI11's message
// starts with the option's name.
std::string CountMismatch(std::string_view programName, const CLI::App& app,
                          const std::string& message) {
  const std::string name = message.substr(0, message.find(':'));
  const CLI::Option* option = app.get_option_no_throw(name);
  // If the text before the colon is no option of this program, CLI11's message passes through
  // unchanged.
  if (option == nullptr) return message;
  // This relies on CLI11's wording: "missing" marks an absent value, and any other mismatch is
  // reported as a repeated option. For --timeout without a value the result is "--timeout: needs a
  // value: --timeout MS; " and the hint about --help.
  if (message.find("missing") != std::string::npos) {
    return name + ": needs a value: " + name + " " + option->get_type_name() + "; " +
           std::string(programName) + " --help lists the options";
  }
  return name + ": given more than once";
}

}  // namespace

// Takes 0 to 255 in decimal or, after 0x or 0X, in hexadecimal. The prefix is removed because
// from_chars does not accept it. "0x1F" gives 31 and "010" gives 10, not an octal 8; "0x" alone
// and "256" give nullopt.
std::optional<uint8_t> ParseByte(std::string_view text) {
  std::optional<uint64_t> value;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    value = ParseUnsigned(text.substr(2), 16);
  } else {
    value = ParseUnsigned(text, 10);
  }
  if (!value || *value > 0xFF) return std::nullopt;
  return static_cast<uint8_t>(*value);
}

// Checks run in a fixed order: "=" forms, CLI11's parse, stray words, empty values, --version,
// then the meaning of each value. Help and version text leave both options and exitStatus as
// ParsedCommandLine starts them. defaultStickB holds unless --stick-b or --centred-b says
// otherwise, and it is also named in the help.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::string_view programName,
                                   StickB defaultStickB) {
  const std::string name(programName);
  CLI::App app(Summary(name) + "\n" +
                   "It takes no arguments; its options belong to the machine and the host.",
               name);
  app.get_formatter()->column_width(HelpNameWidth);
  // CLI11 keeps references to these variables and writes to them during parse. Numbers and words
  // are taken as strings so that the parsers above decide what is valid and word the refusal. In a
  // string that starts empty, empty means "not given", which holds because empty values are
  // refused after the parse.
  std::string machineName = "vga";
  std::string startMode;
  std::string startAttribute;
  std::string display;
  std::string joystick = "auto";
  std::string timeout;
  bool version = false;
  bool centredB = false;
  std::string stickB;
  Options options;
  const char* defaultStickBName = defaultStickB == StickB::Centred ? "centred" : "absent";

  // Descriptions are wrapped to stay within an 80-column terminal.
  auto described = [](const std::string& text) { return Wrapped(text, HelpWidth - HelpNameWidth); };
  app.add_option("--machine", machineName,
                 described("display adapter and monitor (default vga; names below)"))
      ->type_name("NAME");
  app.add_option("--start-mode", startMode,
                 described("BIOS video mode when the program starts, decimal or 0x hex "
                           "(default the machine's text mode: 3, or 7 on monochrome ones)"))
      ->type_name("N");
  app.add_option("--start-attribute", startAttribute,
                 described("attribute of the start-up screen's cells (default 0x07)"))
      ->type_name("N");
  app.add_option("--display", display,
                 described("auto, window, terminal or none (default auto: a window where "
                           "there is a display, else the terminal; none with --script)"))
      ->type_name("KIND");
  app.add_option("--joystick", joystick,
                 described("auto, mouse, none or I[,J]: the host's joysticks (default "
                           "auto; the mouse as joystick A when there is none), the mouse, "
                           "no stick, or host joysticks by index"))
      ->type_name("WHICH");
  app.add_option(
         "--stick-b", stickB,
         described(std::string("joystick B while no host joystick drives it: resting in "
                               "the middle or not attached (default ") +
                   defaultStickBName + "; none with --joystick none; a script says for itself)"))
      ->type_name("centred|absent");
  app.add_flag("--centred-b", centredB, described("the same as --stick-b centred"));
  app.add_flag("--mute", options.mute,
               described("do not play the tone (Ctrl+] then m turns it on and off)"));
  app.add_flag("--list-joysticks", options.listJoysticks,
               described("name the host's joysticks, with the indices --joystick takes, and "
                         "leave"));
  app.add_option("--script", options.scriptPath,
                 described("drive the PC from this script; unpaced unless --realtime"))
      ->type_name("FILE");
  app.add_flag("--realtime", options.realtime,
               described("pace virtual time to wall time in a scripted run"));
  app.add_option("--timeout", timeout,
                 described("virtual milliseconds after which a scripted run is stopped, "
                           "exit status 124 (default 600000)"))
      ->type_name("MS");
  app.add_option("--dump", options.dumpPath,
                 described("at the end, write the screen state as JSON"))
      ->type_name("FILE");
  app.add_option("--screenshot", options.screenshotPath,
                 described("at the end, write the screen as PNG"))
      ->type_name("FILE");
  app.add_option("--tone-log", options.toneLogPath, described("write every change of the speaker"))
      ->type_name("FILE");
  app.add_option("--record", options.recordPath,
                 described("write what the user did in an interactive run as a script that "
                           "--script replays to the same dumps, screenshots and tone logs"))
      ->type_name("FILE");
  app.add_flag("--version", version, described("print the version and leave"));
  app.footer(HostKeysHelp() + "\n\n" + Wrapped("Machines: " + MachineNames() + ".", HelpWidth) +
             "\n\n" +
             Wrapped("Exit status: the program's exit code; 64 for bad input; 74 when an "
                     "output file cannot be written; 124 after a time-out; 128 + N after "
                     "signal N; 130 when left through the host; "
                     "69 when the window's display was lost.",
                     HelpWidth));

  // Unknown words are collected for remaining() instead of making parse throw, so UnexpectedWord
  // can word the refusal.
  app.allow_extras();
  // Looks at "--name=value" words before CLI11 does; index 0 is the program's own name. Because
  // this comes first, a bad form is refused even beside --help or --version.
  for (int index = 1; index < argc; ++index) {
    const std::string_view word = argv[index];
    const size_t equals = word.find('=');
    if (!word.starts_with("--") || equals == std::string_view::npos) continue;
    const std::string optionName(word.substr(0, equals));
    const CLI::Option* option = app.get_option_no_throw(optionName);
    // An unknown name is left for UnexpectedWord, which can suggest a known one.
    if (option == nullptr) continue;
    // CLI11 would take "--mute=no" as the flag's value, turning it off.
    if (option->get_expected_max() == 0) {
      const std::string value(word.substr(equals + 1));
      return Failure(programName, optionName + ": takes no value" +
                                      (value.empty() ? "" : ", not '" + value + "'"));
    }
    // "--dump=" would take the next word as its value.
    if (equals == word.size() - 1) {
      return Failure(programName, optionName + ": needs a value, not an empty one");
    }
  }
  // The handlers go from special to general: CallForHelp and ArgumentMismatch both derive from
  // ParseError, which would catch them if it came first.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // A word beside --help is as stray as anywhere else.
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
      return UnexpectedWord(programName, app, extras);
    }
    ParsedCommandLine parsed;
    parsed.standardOutput = app.help();
    return parsed;
  } catch (const CLI::ArgumentMismatch& error) {
    return Failure(programName, CountMismatch(programName, app, error.what()));
  } catch (const CLI::ParseError& error) {
    return Failure(programName, error.what());
  }
  if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
    return UnexpectedWord(programName, app, extras);
  }
  // An empty value means nothing, however it is spelled (--timeout "",
  // --timeout=): it is refused rather than taken for the default.
  for (const CLI::Option* option : app.get_options()) {
    // Flags expect no value and are skipped, as are options that were not given, whose variables
    // may rightly be empty.
    if (option->get_expected_min() == 0 || option->count() == 0) continue;
    for (const std::string& value : option->results()) {
      if (!value.empty()) continue;
      // front() needs a long name, which each option registered above has.
      const std::string optionName = "--" + option->get_lnames().front();
      // Depends on the type names set at registration: an option that takes a file must be
      // registered as "FILE" to get this wording.
      const bool isFile = option->get_type_name() == "FILE";
      return Failure(programName, optionName + (isFile ? ": needs a file name, not an empty one"
                                                       : ": needs a value, not an empty one"));
    }
  }
  // Values are not interpreted yet, so --version with an unknown machine still prints the version,
  // while a stray word or an empty value has already been refused.
  if (version) {
    ParsedCommandLine parsed;
    parsed.standardOutput = name + " " + std::string(Version) + "\n";
    return parsed;
  }

  // The machine comes first because the default start mode is taken from it. Past this check
  // machineModel is never null, which callers with options in hand rely on.
  options.machineModel = emu::FindMachineModel(machineName);
  if (options.machineModel == nullptr) {
    std::vector<std::string_view> names;
    for (const emu::MachineModel& model : emu::AllMachineModels()) names.push_back(model.name);
    return Failure(programName, "--machine: unknown machine '" + machineName + "'" +
                                    DidYouMean(NearestName(machineName, names)) + "; one of " +
                                    MachineNames());
  }
  options.startMode = options.machineModel->defaultStartMode;
  if (!startMode.empty()) {
    // Only the range of a byte is checked here, not whether the chosen machine has the mode:
    // "0x13" gives 19, "300" is refused.
    const std::optional<uint8_t> mode = ParseByte(startMode);
    if (!mode)
      return Failure(programName, "--start-mode: not a video mode number: '" + startMode + "'");
    options.startMode = *mode;
  }
  if (!startAttribute.empty()) {
    // When the option is absent, the value Options starts with stays in place.
    const std::optional<uint8_t> attribute = ParseByte(startAttribute);
    if (!attribute) {
      return Failure(programName,
                     "--start-attribute: not an attribute byte: '" + startAttribute + "'");
    }
    options.startAttribute = *attribute;
  }
  // Only an absent --display depends on the script; "--display auto" beside --script stays Auto.
  if (display.empty()) {
    options.display = options.scriptPath.empty() ? DisplayKind::Auto : DisplayKind::None;
  } else if (const std::optional<DisplayKind> kind = ParseDisplay(display)) {
    options.display = *kind;
  } else {
    return Failure(programName, NotExpected("--display", "auto, window, terminal or none", display,
                                            DisplayWords));
  }
  // The default "auto" goes through the same parser as a typed value.
  if (const std::optional<JoystickChoice> choice = ParseJoystick(joystick)) {
    options.joystick = *choice;
    // The count tells a typed "--joystick auto" from the default, which the parsed choice alone
    // cannot.
    options.joystickGiven = app.count("--joystick") > 0;
  } else {
    return Failure(programName,
                   NotExpected("--joystick", "auto, mouse, none or I[,J] (host joystick indices)",
                               joystick, JoystickWords));
  }
  // Three sources are applied in order: the caller's default, --stick-b, then --centred-b.
  StickB restingB = defaultStickB;
  // The American spelling is as good as the British one.
  if (stickB == "centred" || stickB == "centered") {
    restingB = StickB::Centred;
  } else if (stickB == "absent") {
    restingB = StickB::Absent;
    // Only this pair is contradictory; --centred-b beside --stick-b centred says the same thing
    // twice and is accepted.
    if (centredB) {
      return Failure(programName, "--centred-b: contradicts --stick-b absent; give one of them");
    }
  } else if (!stickB.empty()) {
    return Failure(programName, NotExpected("--stick-b", "centred or absent", stickB, StickBWords));
  }
  // This can only override a default of Absent, as a typed "absent" was refused above. The result
  // is stored after options.joystick was assigned, since that assignment replaces the whole
  // choice, centredB included.
  if (centredB) restingB = StickB::Centred;
  // Without sticks there is no joystick B either.
  options.joystick.centredB =
      restingB == StickB::Centred && options.joystick.kind != JoystickChoice::None;
  if (!timeout.empty()) {
    const std::optional<uint64_t> ms = ParseUnsigned(timeout, 10);
    // The limit itself, 2^40 = 1099511627776, is still accepted, and so is 0; "1.5", "-1" and "5s"
    // are not numbers to ParseUnsigned.
    if (!ms || *ms > MaximumTimeoutMs) {
      return Failure(programName, "--timeout: not a number of milliseconds: '" + timeout + "'");
    }
    options.timeoutMs = *ms;
    // Lets the caller tell a typed time-out from the default, even when both have the same value.
    options.timeoutGiven = true;
  }
  ParsedCommandLine parsed;
  // Filling options is what marks the result as a run. It happens last, so no refusal above can
  // return a half-filled set.
  parsed.options = std::move(options);
  return parsed;
}

}  // namespace host
