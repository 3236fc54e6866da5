#include "ui/HuevaneAbout.h"

TfrmHuevaneAbout *frmHuevaneAbout = nullptr;

TfrmHuevaneAbout::TfrmHuevaneAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
}
