// SPDX-License-Identifier: MIT
// The About window: product, maker, version, memory figure and mail link.
// It is created anew for every opening, shown modally and deleted by the caller.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class TFlatButton;
class TFlatHint;
class TFlatLinkLabel;
class TFlatPanel;
class TFlatSound;
class TFlatTitlebar;

class TfrmHuevaneAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHuevaneAbout(QWidget *parent = nullptr);
    ~TfrmHuevaneAbout() override;

    // The machine's total physical memory in bytes. Tests replace the source;
    // an empty function restores the system's own (sysinfo).
    using PhysicalMemorySource = std::function<std::uint64_t()>;
    static void setPhysicalMemorySource(PhysicalMemorySource source);
    static std::uint64_t SystemPhysicalMemory();

    // The texts of the maker's line, the copyright line and the mail link.
    static QString ContactText();
    static QString CopyrightText();
    static QString MailLink();

    // Writes the total physical memory, in whole KB, into Label7, keeping the
    // label's right edge at MemoryRightEdge.
    void ShowPhysicalMemory();
    static constexpr int MemoryRightEdge = 335;

    // Controls, by the names the window's layout gives them.
    TFlatTitlebar *FlatTitlebar1;
    TFlatButton *BtnSysClose;
    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    TFlatLinkLabel *Label5;
    TFlatPanel *Panel1;
    QLabel *Label6;
    QLabel *Label7;
    TFlatButton *BtnClose;
    TFlatPanel *Panel2;
    QLabel *Label8;
    TFlatHint *FlatHint1;
    TFlatSound *FlatSound1;

    void FormCreate();
    void FormActivate();
    void FormDeactivate();
    void BtnCloseClick();
    void Label5Click();
    // Returns true when the key was taken (Esc closes the window).
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void CentreOnScreen();
    // Puts the About picture drawn for the window's current scale in Image1.
    void ShowPicture();
};

// The About window currently open, if any.
extern TfrmHuevaneAbout *frmHuevaneAbout;
