// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/command_line/options.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "host/running/session.h"

namespace host {
namespace {

// Command lines go through ParseCommandLine, and the tests check either the options that come out
// or the refusal. Parse puts a program name before the arguments and returns a ParsedCommandLine,
// whose options are empty both for bad input, which fills error, and for --help and --version,
// which fill standardOutput; exitStatus tells these apart. ExpectRefused holds the checks shared
// by tables of bad input. Some tests pass the parsed options on to RunIsPaced and FrontEndSticks,
// which settle what depends on a script or a front end.
ParsedCommandLine Parse(std::vector<std::string> arguments) {
  std::vector<const char*> argv{"trimscope"};
  // The pointers borrow from the strings in arguments, which is this function's own copy and
  // outlives the call below.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  // The default for joystick B is not passed, and the parser's own leaves it uncentred. A test
  // that needs another default has to call ParseCommandLine itself.
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), "trimscope");
}

struct BadInput {
  std::vector<std::string> arguments;
  std::string named;  // what the one-line message must name
};

TEST(Options, BadInputIsUsageErrorNamingTheOption) {
  // Covers unknown values, a missing value, numbers out of range or with trailing letters, a list
  // cut short and stray words. "--stick-b absent" with "--centred-b" is a contradiction, and the
  // message names the later option.
  const std::vector<BadInput> cases = {
      {{"--machine", "pcjr"}, "--machine"},
      {{"--machine"}, "--machine"},
      {{"--start-mode", "0x100"}, "--start-mode"},
      {{"--start-mode", "three"}, "--start-mode"},
      {{"--start-mode", "-1"}, "--start-mode"},
      {{"--start-attribute", "0xZZ"}, "--start-attribute"},
      {{"--display", "tv"}, "--display"},
      {{"--joystick", "1,x"}, "--joystick"},
      {{"--joystick", "-2"}, "--joystick"},
      {{"--joystick", "1,"}, "--joystick"},
      {{"--stick-b", "middle"}, "--stick-b"},
      {{"--stick-b", "absent", "--centred-b"}, "--centred-b"},
      {{"--timeout", "10s"}, "--timeout"},
      {{"--dump", ""}, "--dump"},
      {{"--colour"}, "--colour"},
      {{"PROGRAM.EXE"}, "PROGRAM.EXE"},
  };
  for (const BadInput& bad : cases) {
    SCOPED_TRACE(bad.arguments.front());
    const ParsedCommandLine parsed = Parse(bad.arguments);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, UsageExitStatus);
    EXPECT_NE(parsed.error.find(bad.named), std::string::npos) << parsed.error;
    // Callers print the error as one line, so it must hold no line break of its own.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    EXPECT_TRUE(parsed.standardOutput.empty());
  }
}

TEST(Options, AnEmptyValueIsRefusedHoweverItIsSpelled) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // An empty value counts as given, whether it is a word of its own or follows an equals sign. The
  // wording depends on the spelling for --dump: "--dump=" needs a value, while "--dump" with an
  // empty word needs a file name.
  const Case cases[] = {
      {{"--timeout", ""}, "trimscope: --timeout: needs a value, not an empty one"},
      {{"--timeout="}, "trimscope: --timeout: needs a value, not an empty one"},
      // Not the next word taken as the value.
      {{"--dump=", "--script", "s.txt"}, "trimscope: --dump: needs a value, not an empty one"},
      {{"--dump", ""}, "trimscope: --dump: needs a file name, not an empty one"},
      {{"--machine", ""}, "trimscope: --machine: needs a value, not an empty one"},
      {{"--start-mode", "", "--display", "none"},
       "trimscope: --start-mode: needs a value, not an empty one"},
      {{"--joystick="}, "trimscope: --joystick: needs a value, not an empty one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const ParsedCommandLine parsed = Parse(c.arguments);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, UsageExitStatus);
    // Compares the whole text, so nothing may follow it, such as a guess or a pointer to the help.
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(Options, WhatWasTypedIsShownWithItsControlBytesEscaped) {
  // A CR would send the cursor back over the message, an escape sequence
  // would change the terminal.
  const ParsedCommandLine parsed = Parse({"--machine", "v\rga\x1B[2J!"});
  ASSERT_FALSE(parsed.options);
  // The typed CR comes out as the four characters \x0D and the escape byte as \x1B, while the
  // printable "[2J!" after it stays as typed.
  EXPECT_TRUE(
      parsed.error.starts_with("trimscope: --machine: unknown machine 'v\\x0Dga\\x1B[2J!'; one of"))
      << parsed.error;
  // Searches the whole message for the raw bytes, since the check above covers just its start.
  EXPECT_EQ(parsed.error.find_first_of("\r\x1B"), std::string::npos);
}

TEST(Options, UnknownOptionIsNamedWithWhatItMostLikelyMeant) {
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
    std::string suggested;  // "" when nothing is near enough
  };
  // A guess needs one clear candidate: "--joy" starts one option and finds --joystick, while "--d"
  // starts both --display and --dump and gets none. For "--machnie=vga" the name stops at the
  // equals sign. In the last row the unknown option is reported although a stray word comes before
  // it.
  const Case cases[] = {
      {{"--machnie", "vga"}, "'--machnie'", "--machine"},
      {{"--machnie=vga"}, "'--machnie'", "--machine"},
      {{"-machine", "cga"}, "'-machine'", "--machine"},
      {{"--dumb", "x.json"}, "'--dumb'", "--dump"},
      {{"--screnshot", "x.png"}, "'--screnshot'", "--screenshot"},
      {{"--joy", "0"}, "'--joy'", "--joystick"},
      {{"--script", "s.txt", "--tone-logg", "t"}, "'--tone-logg'", "--tone-log"},
      {{"--d", "x"}, "'--d'", ""},
      {{"--colour"}, "'--colour'", ""},
      {{"---"}, "'---'", ""},
      {{"vga", "--machnie"}, "'--machnie'", "--machine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const ParsedCommandLine parsed = Parse(c.arguments);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, UsageExitStatus);
    // The expected name includes its quotes, so "'--machnie'" would not match a message that
    // quoted the value as well.
    EXPECT_NE(parsed.error.find("unknown option " + c.named), std::string::npos) << parsed.error;
    if (c.suggested.empty()) {
      EXPECT_EQ(parsed.error.find("did you mean"), std::string::npos) << parsed.error;
    } else {
      EXPECT_NE(parsed.error.find("(did you mean " + c.suggested + "?)"), std::string::npos)
          << parsed.error;
    }
    // Pointing to the help is required with or without a guess.
    EXPECT_NE(parsed.error.find("trimscope --help"), std::string::npos) << parsed.error;
  }
  // Here the option is known but its value is missing or it is given twice. A missing value is
  // answered with the form to type, such as "--dump FILE".
  const std::pair<std::vector<std::string>, std::string> counted[] = {
      {{"--dump"}, "trimscope: --dump: needs a value: --dump FILE; trimscope --help"},
      {{"--script", "s.txt", "--timeout"}, "trimscope: --timeout: needs a value: --timeout MS;"},
      {{"--dump", "a.json", "--dump", "b.json"}, "trimscope: --dump: given more than once"},
  };
  for (const auto& [arguments, message] : counted) {
    // Matches just the start, as some of these messages go on with more advice.
    EXPECT_TRUE(Parse(arguments).error.starts_with(message)) << Parse(arguments).error;
  }
  const ParsedCommandLine machine = Parse({"--machine", "ega64k"});
  // The guess doesn't replace the list of machines; both must be there, with the list starting at
  // mda.
  EXPECT_NE(machine.error.find("unknown machine 'ega64k' (did you mean ega-64k?); one of mda,"),
            std::string::npos)
      << machine.error;
  const ParsedCommandLine argument = Parse({"GAME.EXE"});
  EXPECT_NE(argument.error.find("unexpected argument 'GAME.EXE'"), std::string::npos)
      << argument.error;
  EXPECT_NE(argument.error.find("--help"), std::string::npos) << argument.error;
}

using Refusal = std::pair<std::vector<std::string>, std::string>;

// Each command line is bad input: a one-line message holding the case's
// text, a guess only where the text has one, nothing on standard output.
void ExpectRefused(std::span<const Refusal> cases) {
  for (const auto& [arguments, message] : cases) {
    // Shows all the arguments, since many cases share their first word.
    SCOPED_TRACE(testing::PrintToString(arguments));
    const ParsedCommandLine parsed = Parse(arguments);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, UsageExitStatus);
    // The text may sit anywhere in the message, so a case can give just the part it is about, such
    // as "not 'NONE' (did you mean none?)".
    EXPECT_NE(parsed.error.find(message), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    // A case without a guess in its text also demands that the message makes none. So 'tv' for
    // --display fails if the parser starts suggesting something for it.
    if (message.find("did you mean") == std::string::npos) {
      EXPECT_EQ(parsed.error.find("did you mean"), std::string::npos) << parsed.error;
    }
    EXPECT_TRUE(parsed.standardOutput.empty()) << parsed.standardOutput;
  }
}

// A value outside an option's fixed set is named with the one most likely
// meant, whether the slip was of a letter or of letter case.
TEST(Options, AMistypedValueIsNamedWithTheOneMeant) {
  // Values must match in letter case too: 'VGA' is refused with vga as the guess, not quietly
  // accepted. 'Hercules-Drvier' has both a wrong case and two swapped letters and must still find
  // its name.
  const Refusal cases[] = {
      {{"--machine", "VGA"}, "trimscope: --machine: unknown machine 'VGA' (did you mean vga?); "},
      {{"--machine", "Hercules-Drvier"},
       "trimscope: --machine: unknown machine 'Hercules-Drvier' (did you mean hercules-driver?)"},
      {{"--display", "Window"},
       "trimscope: --display: expected auto, window, terminal or none, not 'Window' (did you "
       "mean window?)"},
      {{"--display", "termnal"}, "not 'termnal' (did you mean terminal?)"},
      {{"--display", "tv"},
       "trimscope: --display: expected auto, window, terminal or none, not "
       "'tv'"},
      {{"--joystick", "mose"},
       "trimscope: --joystick: expected auto, mouse, none or I[,J] (host joystick indices), not "
       "'mose' (did you mean mouse?)"},
      {{"--joystick", "NONE"}, "not 'NONE' (did you mean none?)"},
      {{"--stick-b", "center"},
       "trimscope: --stick-b: expected centred or absent, not 'center' (did you mean centred?)"},
      {{"--stick-b", "Absent"}, "not 'Absent' (did you mean absent?)"},
      {{"--Machine", "vga"}, "trimscope: unknown option '--Machine' (did you mean --machine?)"},
  };
  ExpectRefused(cases);
}

// A flag takes no value, and --help and --version take no word beside
// them: each is refused as a stray word is anywhere else, printing nothing.
TEST(Options, AFlagWithAValueOrAWordBesideHelpIsRefused) {
  // "--mute=no" is refused rather than read as leaving the sound on, and "--centred-b=" is refused
  // even though nothing follows the equals sign. --help does not win over a bad word, whether that
  // word comes before or after it.
  const Refusal cases[] = {
      {{"--mute=yes"}, "trimscope: --mute: takes no value, not 'yes'"},
      {{"--mute=no"}, "trimscope: --mute: takes no value, not 'no'"},
      {{"--realtime=1", "--script", "s.txt"}, "trimscope: --realtime: takes no value, not '1'"},
      {{"--centred-b="}, "trimscope: --centred-b: takes no value"},
      {{"--list-joysticks=0"}, "trimscope: --list-joysticks: takes no value, not '0'"},
      {{"--help=all"}, "trimscope: --help: takes no value, not 'all'"},
      {{"--version=1"}, "trimscope: --version: takes no value, not '1'"},
      {{"--help", "extra"},
       "trimscope: unexpected argument 'extra': the program takes no "
       "arguments, only options; trimscope --help lists the options"},
      {{"extra", "--help"}, "trimscope: unexpected argument 'extra'"},
      {{"--version", "extra"}, "trimscope: unexpected argument 'extra'"},
      {{"--help", "--bogus"}, "trimscope: unknown option '--bogus'"},
  };
  ExpectRefused(cases);
}

// Joystick B without a host stick: the program's default, either spelling
// of centred, absent, and none at all without sticks.
TEST(Options, JoystickBRestsAsTheProgramAndTheOptionsSay) {
  struct Case {
    std::vector<std::string> arguments;
    StickB programDefault;
    // The final state once the program's default, --stick-b, --centred-b and --joystick have all
    // been weighed.
    bool centredB;
  };
  // An option beats the program's default in both directions. "--joystick none" beats them all:
  // even with "--stick-b centred" the result is false. Giving both spellings of centred is no
  // contradiction and is accepted.
  const Case cases[] = {
      {{}, StickB::Centred, true},
      {{}, StickB::Absent, false},
      {{"--stick-b", "absent"}, StickB::Centred, false},
      {{"--stick-b", "centred"}, StickB::Absent, true},
      {{"--centred-b"}, StickB::Absent, true},
      {{"--stick-b", "centered"}, StickB::Absent, true},
      {{"--centred-b", "--stick-b=centred"}, StickB::Absent, true},
      {{"--joystick", "none"}, StickB::Centred, false},
      {{"--joystick", "none", "--stick-b", "centred"}, StickB::Absent, false},
      {{"--joystick", "mouse"}, StickB::Centred, true},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown + (c.programDefault == StickB::Centred ? "(centred)" : "(absent)"));
    // Built here and not through Parse, which has no way to pass a program default.
    std::vector<const char*> argv{"trimscope"};
    for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
    const ParsedCommandLine parsed =
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), "trimscope", c.programDefault);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->joystick.centredB, c.centredB);
  }
}

TEST(Options, DefaultsFollowTheMachineAndTheScript) {
  // An empty command line is valid, and the checks below pin each default it leaves.
  const ParsedCommandLine plain = Parse({});
  ASSERT_TRUE(plain.options);
  EXPECT_EQ(plain.options->machineModel->name, "vga");
  EXPECT_EQ(plain.options->startMode, 3);
  EXPECT_EQ(plain.options->startAttribute, 0x07);
  EXPECT_EQ(plain.options->display, DisplayKind::Auto);
  EXPECT_EQ(plain.options->joystick.kind, JoystickChoice::Auto);
  EXPECT_FALSE(plain.options->joystick.centredB);
  // 600000 milliseconds are ten minutes.
  EXPECT_EQ(plain.options->timeoutMs, 600000u);
  // Tells a time-out the user typed from the default, which the number alone could not.
  EXPECT_FALSE(plain.options->timeoutGiven);

  const ParsedCommandLine mono = Parse({"--machine", "hercules", "--script", "run.txt"});
  ASSERT_TRUE(mono.options);
  // The start mode follows the machine when --start-mode is absent: 7 for hercules, where vga
  // above had 3.
  EXPECT_EQ(mono.options->startMode, 7);
  // A script alone turns the automatic choice of display into none.
  EXPECT_EQ(mono.options->display, DisplayKind::None);
  EXPECT_EQ(mono.options->scriptPath, "run.txt");

  const ParsedCommandLine shown = Parse({"--script", "run.txt", "--display", "terminal"});
  ASSERT_TRUE(shown.options);
  // A display given by name outranks what the script implies.
  EXPECT_EQ(shown.options->display, DisplayKind::Terminal);
}

TEST(Options, EveryMachineByNameWithItsTextModeAsTheStartMode) {
  // The order matters, as the names are compared in sequence with AllMachineModels at the end. The
  // mode can't be told from the name: ega-mono starts in 7, but vga-mono in 3.
  const std::vector<std::pair<std::string, int>> machines = {
      {"mda", 7},          {"hercules", 7},     {"hercules-driver", 7},
      {"cga", 3},          {"ega", 3},          {"ega-64k", 3},
      {"ega-200", 3},      {"ega-mono", 7},     {"vga", 3},
      {"vga-mono", 3},     {"mcga", 3},         {"olivetti-cga", 3},
      {"olivetti-ega", 3}, {"olivetti-vga", 3},
  };
  std::vector<std::string> known;
  for (const emu::MachineModel& machine : emu::AllMachineModels()) known.emplace_back(machine.name);
  std::vector<std::string> named;
  for (const auto& [name, mode] : machines) {
    SCOPED_TRACE(name);
    named.push_back(name);
    const ParsedCommandLine parsed = Parse({"--machine", name});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->machineModel->name, name);
    EXPECT_EQ(parsed.options->startMode, mode);
  }
  // Vectors are equal when length and order agree, so a model added without a row here, or put in
  // another place, fails the test.
  EXPECT_EQ(known, named);
}

TEST(Options, ScriptedRunsArePacedOnlyWithRealtime) {
  struct Case {
    std::vector<std::string> arguments;
    bool shown;  // a front end shows the run
    bool paced;
  };
  // --realtime paces a run whether or not it is shown. Without it, a run is paced when a front end
  // shows it and no script drives it: a shown script still runs unpaced.
  const Case cases[] = {
      {{}, true, true},
      {{}, false, false},
      {{"--realtime"}, false, true},
      {{"--script", "run.txt"}, true, false},
      {{"--script", "run.txt"}, false, false},
      {{"--script", "run.txt", "--realtime"}, true, true},
      {{"--script", "run.txt", "--realtime"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments) + (c.shown ? " shown" : " unseen"));
    const ParsedCommandLine parsed = Parse(c.arguments);
    ASSERT_TRUE(parsed.options) << parsed.error;
    // Whether the run is shown is passed separately, so one set of options can be tried both ways.
    EXPECT_EQ(RunIsPaced(*parsed.options, c.shown), c.paced);
  }
}

TEST(Options, AScriptKeepsTheSticksUnlessJoystickIsGiven) {
  struct Case {
    std::vector<std::string> arguments;
    JoystickChoice::Kind sticks;
  };
  // Naming a script takes the sticks away even when a window is open. Typing "--joystick auto"
  // brings them back, so a typed auto has to be told from the default one.
  const Case cases[] = {
      {{}, JoystickChoice::Auto},
      {{"--joystick", "mouse"}, JoystickChoice::Mouse},
      {{"--script", "s.txt", "--display", "window"}, JoystickChoice::None},
      {{"--script", "s.txt", "--display", "window", "--joystick", "auto"}, JoystickChoice::Auto},
      {{"--script", "s.txt", "--joystick", "0"}, JoystickChoice::Indices},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ParsedCommandLine parsed = Parse(c.arguments);
    ASSERT_TRUE(parsed.options) << parsed.error;
    // Asks FrontEndSticks for the kind, as the script's effect is part of its answer.
    EXPECT_EQ(FrontEndSticks(*parsed.options).kind, c.sticks);
  }
}

TEST(Options, ValuesInDecimalHexAndLists) {
  // Mixes both ways to attach a value, "--machine=ega-64k" and a separate word, in one command
  // line.
  const ParsedCommandLine parsed =
      Parse({"--machine=ega-64k", "--start-mode", "0x10", "--start-attribute", "30", "--joystick",
             "1,0", "--timeout", "2500", "--realtime", "--dump", "d.json", "--screenshot", "s.png",
             "--tone-log", "t.log", "--centred-b"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const Options& options = *parsed.options;
  EXPECT_EQ(options.machineModel->name, "ega-64k");
  EXPECT_EQ(options.startMode, 0x10);
  // Without 0x the digits are decimal, so "30" is 30 and not 0x30, while "0x10" above is 16.
  EXPECT_EQ(options.startAttribute, 30);
  EXPECT_EQ(options.joystick.kind, JoystickChoice::Indices);
  // The indices stay in the order typed: "1,0" makes host stick 1 the first and 0 the second,
  // unsorted.
  EXPECT_EQ(options.joystick.first, 1);
  EXPECT_EQ(options.joystick.second, 0);
  EXPECT_TRUE(options.joystick.centredB);
  EXPECT_EQ(options.timeoutMs, 2500u);
  EXPECT_TRUE(options.timeoutGiven);
  EXPECT_TRUE(options.realtime);
  EXPECT_EQ(options.dumpPath, "d.json");
  EXPECT_EQ(options.screenshotPath, "s.png");
  EXPECT_EQ(options.toneLogPath, "t.log");

  const ParsedCommandLine single = Parse({"--joystick", "2"});
  ASSERT_TRUE(single.options);
  EXPECT_EQ(single.options->joystick.first, 2);
  // -1 marks that no second stick was named; 0 could not, being a valid index.
  EXPECT_EQ(single.options->joystick.second, -1);
}

TEST(Options, HelpAndVersionLeaveWithStatusZero) {
  for (const char* option : {"--help", "--version"}) {
    const ParsedCommandLine parsed = Parse({option});
    // No options here means there is nothing to run, as with bad input. The zero status is what
    // tells the two apart.
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, 0);
    EXPECT_NE(parsed.standardOutput.find("trimscope"), std::string::npos);
  }
  EXPECT_NE(Parse({"--help"}).standardOutput.find("--tone-log"), std::string::npos);
}

TEST(Options, HelpFitsAnEightyColumnTerminalAndShowsNoValueAsADefault) {
  const std::string help = Parse({"--help"}).standardOutput;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    // An option is shown with the kind of value it takes, never as NAME=vga.
    if (line.starts_with("  --")) {
      // Cuts the line at the first double space after the two of the indent, so "  --machine NAME
      // text" leaves "  --machine NAME". An equals sign in the description is therefore allowed.
      const std::string name = line.substr(0, line.find("  ", 2));
      EXPECT_EQ(name.find('='), std::string::npos) << line;
    }
  }
  for (const char* option : {"--machine NAME", "--realtime", "--script FILE", "--timeout MS",
                             "--list-joysticks", "--version", "-h,--help", "olivetti-vga", "74"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

// The help opens with what the program does, and has the host keys in a
// section of their own after the options.
TEST(Options, HelpOpensWithWhatTheProgramDoesAndListsTheHostKeys) {
  const std::string help = Parse({"--help"}).standardOutput;
  const std::string first = help.substr(0, help.find('\n'));
  EXPECT_TRUE(first.starts_with("trimscope calibrates joystick A")) << first;
  // A missing heading gives npos, the largest size_t, so the comparison with hostKeys below fails
  // in that case too.
  const size_t options = help.find("\nOptions:\n");
  const size_t hostKeys = help.find("\n\nHost keys, in the window and the terminal: Ctrl+]");
  const size_t machines = help.find("\n\nMachines: ");
  // Must stop the test here, because substr throws when it starts at npos.
  ASSERT_NE(hostKeys, std::string::npos) << help;
  EXPECT_LT(options, hostKeys);
  EXPECT_LT(hostKeys, machines);
  // Cut down to the host keys, so a row of the same look elsewhere in the help can't satisfy the
  // search.
  const std::string section = help.substr(hostKeys, machines - hostKeys);
  // The line break and the spaces around each label tie it to the start of a row. A bare "c" or
  // "m" would be found inside almost any word.
  for (const char* row : {"\n  arrows  ", "\n  c  ", "\n  1, 2  ", "\n  m  ", "\n  q  ",
                          "\n  F11  ", "\n  PgUp, PgDn, f  ", "\n  Esc, Enter  "}) {
    EXPECT_NE(section.find(row), std::string::npos) << row << " in\n" << section;
  }
  std::vector<const char*> argv{"stickmon", "--help"};
  // The opening depends on the program name, which Parse fixes to trimscope, so this call has an
  // argv of its own. The count 2 must match its entries.
  const std::string stickmon = ParseCommandLine(2, argv.data(), "stickmon").standardOutput;
  EXPECT_TRUE(stickmon.starts_with("stickmon shows the counts and buttons of joysticks A and B"))
      << stickmon;
}

}  // namespace
}  // namespace host
