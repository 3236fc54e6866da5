// SPDX-License-Identifier: MIT
// OrvHuevane's entry point: the command line's answers, else the start steps.
#include "ui/HuevaneApplication.h"
#include "ui/HuevaneMain.h"
#include "ui/commandline.h"
#include "ui/displayfailure.h"
#include "ui/waylanddecorations.h"

#include <cstdio>

int main(int argc, char **argv)
{
    // Answered before anything of Qt exists: no window, no display, no settings.
    const CommandLine line = ReadCommandLine(argc, argv);
    switch (line.request) {
    case CommandLineRequest::Run:
        break;
    case CommandLineRequest::Help:
    case CommandLineRequest::Version:
        return AnswerCommandLine(line.request, stdout, stderr);
    case CommandLineRequest::UsageError:
        return AnswerUsageError(line, stderr);
    case CommandLineRequest::FromDelphi:
    case CommandLineRequest::FromHtml:
    case CommandLineRequest::FromDecimal:
        return RunCommandLineConversion(line, stdout, stderr);
    }

    // Only a program name reaches Qt, so none of its own options (-platform,
    // -style, -stylesheet, -reverse, ...) can steer the program.
    char name[] = "orvhuevane";
    int qtArgc = 1;
    char *args[] = {name, nullptr};
    // Without a display to open, one line says so and the run ends with 1,
    // before anything is read or written.
    ExitIfNoDisplay guard;
    NoQtWaylandDecorations noDecorations;
    THuevaneApplication application(qtArgc, args);
    guard.release();
    noDecorations.restoreEnvironmentOnceExposed();
    frmHuevaneMain = new TfrmHuevaneMain();
    const int code = application.Run(frmHuevaneMain);
    // Destroyed here, after the loop, while its controls still exist.
    delete frmHuevaneMain;
    frmHuevaneMain = nullptr;
    return code;
}
