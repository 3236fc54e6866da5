// OrvHuevane's entry point: the start steps, nothing else. No command line.
#include "ui/HuevaneApplication.h"
#include "ui/HuevaneMain.h"

int main()
{
    // Only a program name reaches Qt, so none of its own options (-platform,
    // -style, -stylesheet, -reverse, ...) can steer the program.
    char name[] = "orvhuevane";
    int argc = 1;
    char *args[] = {name, nullptr};
    THuevaneApplication application(argc, args);
    frmHuevaneMain = new TfrmHuevaneMain();
    const int code = application.Run(frmHuevaneMain);
    // Destroyed here, after the loop, while its controls still exist.
    delete frmHuevaneMain;
    frmHuevaneMain = nullptr;
    return code;
}
