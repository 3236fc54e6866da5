// SPDX-License-Identifier: MIT
// The command line: --help, --version and the three backward conversions,
// answered before the application object exists, without a display, a sound
// or the settings.
#pragma once

#include <cstdio>
#include <string>

// What the command line asks for.
enum class CommandLineRequest { Run, Help, Version, FromDelphi, FromHtml, FromDecimal, UsageError };

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::Run;
    // The text to convert, as given; or, for a usage error, what is wrong.
    std::string text;
};

// Reads the arguments from left to right. --help or --version, whichever
// comes first, answers. Otherwise --delphi, --html or --decimal, each with
// its text as the next argument or after "=" (taken as it is, even when it
// starts with "-"), asks for that conversion; two of them, or one without
// its text, is a usage error. Arguments after "--" are no options, and any
// other argument is ignored.
CommandLine ReadCommandLine(int argc, const char *const *argv);

// Runs a conversion request over a state of plain texts, as the window's
// "<<<" button for that notation does, with system colours from the classic
// standard scheme and no click sound. On success prints the state to out,
// one "name: value" line each in the window's order, and returns 0; a
// refused text prints "orvhuevane: " and the error box's text to err,
// nothing to out, and returns 1.
int RunCommandLineConversion(const CommandLine &line, std::FILE *out, std::FILE *err);

// Writes text to out. The exit code: 0, or 1 with a message on err when the
// text could not be written.
int WriteCommandLineText(const std::string &text, std::FILE *out, std::FILE *err);

// Prints what is wrong and the usage to err; returns 2.
int AnswerUsageError(const CommandLine &line, std::FILE *err);

// "OrvHuevane <version>" and the usage text, each ending in a newline.
std::string VersionText();
std::string UsageText();

// Prints what a Help or Version request asks for to out. The exit code:
// 0, or 1 with a message on err when the text could not be written.
int AnswerCommandLine(CommandLineRequest request, std::FILE *out, std::FILE *err);
