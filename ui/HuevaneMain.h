// SPDX-License-Identifier: MIT
// The main window: the converter's controls, their handlers, and the state
// the colour core works on, kept in the controls themselves.
#pragma once

#include <QWidget>

#include "core/colorcore.h"
#include "ui/flat/flatform.h"

class QCloseEvent;
class TAnnouncer;
class TCaptionLabel;
class TColorDialogComponent;
class TColorPanel;
class TFlatButton;
class TFlatEdit;
class TFlatHint;
class TFlatPanel;
class TFlatSound;
class TFlatTitlebar;
namespace huevane { class TFormStorage; }

class TfrmHuevaneMain : public TFlatForm, public huevane::TConverterState {
    Q_OBJECT
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(int Position READ position WRITE setPosition)
public:
    // Window placement policy at show time.
    enum TPosition { poDesigned = 0, poScreenCenter = 1 };
    Q_ENUM(TPosition)

    static constexpr int ClientWidth = 507;
    static constexpr int ClientHeight = 175;

    // Builds every control from the form description, then runs FormCreate.
    explicit TfrmHuevaneMain(QWidget *parent = nullptr);
    // Emits formDestroying() first, while every control still exists.
    ~TfrmHuevaneMain() override;

    huevane::TColor color() const { return m_color; }
    void setColor(huevane::TColor color);

    // poScreenCenter (the start value) centres the window on the primary
    // screen each time it is shown; whoever applies a stored placement sets
    // poDesigned.
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }

    // Places the window before it is shown (see PlaceForShow).
    void setVisible(bool visible) override;

    // Shows a colour on the panel, the channel texts and the swatches.
    void ShowColor(huevane::TColor color);

    // The converter state, read from and written to the controls.
    huevane::TColor Color() const override;
    void SetColor(huevane::TColor color) override;
    std::string RedText() const override;
    void SetRedText(const std::string &text) override;
    std::string GreenText() const override;
    void SetGreenText(const std::string &text) override;
    std::string BlueText() const override;
    void SetBlueText(const std::string &text) override;
    huevane::TColor RedSwatch() const override;
    void SetRedSwatch(huevane::TColor color) override;
    huevane::TColor GreenSwatch() const override;
    void SetGreenSwatch(huevane::TColor color) override;
    huevane::TColor BlueSwatch() const override;
    void SetBlueSwatch(huevane::TColor color) override;
    std::string DelphiText() const override;
    void SetDelphiText(const std::string &text) override;
    std::string HtmlText() const override;
    void SetHtmlText(const std::string &text) override;
    std::string DecimalText() const override;
    void SetDecimalText(const std::string &text) override;
    void PlayClick() override;

    // Controls and components, named as in the form description.
    TFlatTitlebar *FlatTitlebar1 = nullptr;
    TFlatButton *SysMinBtn = nullptr;
    TFlatButton *SysCloseBtn = nullptr;
    TFlatPanel *FlatPanel1 = nullptr;
    TCaptionLabel *lbRedT = nullptr;
    TCaptionLabel *lbGreenT = nullptr;
    TCaptionLabel *lbBlueT = nullptr;
    TCaptionLabel *lbRed = nullptr;
    TCaptionLabel *lbGreen = nullptr;
    TCaptionLabel *lbBlue = nullptr;
    TColorPanel *pnlColor = nullptr;
    TFlatEdit *edRed = nullptr;
    TFlatEdit *edGreen = nullptr;
    TFlatEdit *edBlue = nullptr;
    TCaptionLabel *lbConvert = nullptr;
    TFlatButton *btnConvert = nullptr;
    TFlatPanel *FlatPanel2 = nullptr;
    TFlatButton *btnConvertDelphi = nullptr;
    TFlatEdit *edDelphi = nullptr;
    TCaptionLabel *lbDelphi = nullptr;
    TFlatButton *btnConvertHtml = nullptr;
    TFlatEdit *edHtml = nullptr;
    TCaptionLabel *lbHtml = nullptr;
    TFlatButton *btnConvertDecimal = nullptr;
    TFlatEdit *edDecimal = nullptr;
    TCaptionLabel *lbDecimal = nullptr;
    TFlatButton *BtnClose = nullptr;
    TFlatButton *BtnAbout = nullptr;
    TColorDialogComponent *ColorDialog1 = nullptr;
    TFlatHint *FlatHint1 = nullptr;
    TFlatSound *FlatSound1 = nullptr;
    huevane::TFormStorage *rxRegistry = nullptr;

signals:
    // Emitted at the start of the destructor, before any control is gone.
    void formDestroying();

public slots:
    void pnlColorClick();
    void btnConvertClick();
    void btnConvertDelphiClick();
    void btnConvertHtmlClick();
    void btnConvertDecimalClick();
    void BtnCloseClick();
    void SysMinBtnClick();
    void BtnAboutClick();

protected:
    void FormCreate();
    void FormPaint();
    void FormActivate();
    void FormDeactivate();

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Builds the controls from the form description (HuevaneMainForm.cpp).
    void loadForm();
    void PlaceForShow();
    void CentreOnPrimaryScreen();

    huevane::TColor m_color;
    int m_position = poScreenCenter;
    // Speaks each conversion's result to screen readers.
    TAnnouncer *m_announcer = nullptr;
};

// The one main window of the run.
extern TfrmHuevaneMain *frmHuevaneMain;
