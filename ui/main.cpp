// SPDX-License-Identifier: MIT
// OrvHuevane's entry point: --help and --version, else the start steps.
#include "ui/HuevaneApplication.h"
#include "ui/HuevaneMain.h"

#include <cstdio>

int main(int argc, char **argv)
{
    // Answered before anything of Qt exists: no window, no display, no settings.
    if (const CommandLineRequest request = ParseCommandLine(argc, argv); request != CommandLineRequest::Run)
        return AnswerCommandLine(request, stdout, stderr);

    // Only a program name reaches Qt, so none of its own options (-platform,
    // -style, -stylesheet, -reverse, ...) can steer the program.
    char name[] = "orvhuevane";
    int qtArgc = 1;
    char *args[] = {name, nullptr};
    THuevaneApplication application(qtArgc, args);
    frmHuevaneMain = new TfrmHuevaneMain();
    const int code = application.Run(frmHuevaneMain);
    // Destroyed here, after the loop, while its controls still exist.
    delete frmHuevaneMain;
    frmHuevaneMain = nullptr;
    return code;
}
