// OrvHuevane's entry point: the start steps, nothing else. No command line.
#include "ui/HuevaneApplication.h"
#include "ui/HuevaneMain.h"

int main(int argc, char *argv[])
{
    THuevaneApplication application(argc, argv);
    frmHuevaneMain = new TfrmHuevaneMain();
    const int code = application.Run(frmHuevaneMain);
    // Destroyed here, after the loop, while its controls still exist.
    delete frmHuevaneMain;
    frmHuevaneMain = nullptr;
    return code;
}
