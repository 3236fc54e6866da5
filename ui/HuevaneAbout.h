// The About window: product, maker, version, memory figure and mail link.
#pragma once

#include <QDialog>

class TfrmHuevaneAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHuevaneAbout(QWidget *parent = nullptr);
};

// The About window currently open, if any.
extern TfrmHuevaneAbout *frmHuevaneAbout;
