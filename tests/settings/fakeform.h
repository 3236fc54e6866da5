// SPDX-License-Identifier: MIT
// A small stand-in for the main window: objects named like its controls, with
// the same properties, nested in panels; and a placement source with fixed numbers.
#pragma once

#include "settings/formstorage.h"
#include "settings/placementsource.h"
#include "ui/HuevaneMainStorage.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QWidget>

#include <optional>
#include <vector>

// A plain QObject rather than a widget, so code that looks for it by object name must search
// QObject children and not widgets alone. Color is reachable at run time through the meta-object,
// which is how a property known only by its text name can be read and set.
class FakeColorObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Color READ color WRITE setColor)
public:
    using QObject::QObject;
    int color() const { return m_color; }
    void setColor(int c) { m_color = c; }

private:
    // The form never sets this one, so the "0" for ColorDialog1_Color in the worked example comes
    // from here.
    int m_color = 0;
};

class FakePanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ color WRITE setColor)
public:
    using QWidget::QWidget;
    int color() const { return m_color; }
    void setColor(int c) { m_color = c; }

private:
    int m_color = 0;
};

// Caption is kept exactly as given, with no trimming or parsing here. Any trimming a test sees in
// a restored caption was therefore done before setCaption was called.
class FakeLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    using QWidget::QWidget;
    QString caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }

private:
    QString m_caption;
};

// A line edit, like the real field, so its base class's own "text"
// property competes with the declared "Text".
class FakeFlatEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int ColorFlat READ colorFlat WRITE setColorFlat)
    Q_PROPERTY(QString Text READ text WRITE setText)
public:
    explicit FakeFlatEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}
    int colorFlat() const { return m_colorFlat; }
    void setColorFlat(int c) { m_colorFlat = c; }

private:
    // Held apart from QLineEdit's own state, so changing it has no effect on the text.
    int m_colorFlat = 0;
};

// Holds the form description's initial values.
class FakeForm : public QWidget {
    Q_OBJECT
public:
    // The controls are grandchildren of the form and ColorDialog1 is a direct child, so a lookup
    // by name must go down through the panels to find them all. Each object has a Qt parent, which
    // deletes it.
    FakeForm()
    {
        auto *panel1 = new QWidget(this);
        panel1->setObjectName("FlatPanel1");
        auto *panel2 = new QWidget(this);
        panel2->setObjectName("FlatPanel2");
        pnlColor = make<FakePanel>(panel1, "pnlColor");
        // 16384255 is 0xFA00FF, that is 250 * 65536 + 0 * 256 + 255: red 255 in the low byte and
        // blue 250 in the high one. The captions and the texts below spell the same colour.
        pnlColor->setColor(16384255);
        ColorDialog1 = new FakeColorObject(this);
        ColorDialog1->setObjectName("ColorDialog1");
        lbRed = make<FakeLabel>(panel1, "lbRed");
        lbRed->setCaption("255");
        lbGreen = make<FakeLabel>(panel1, "lbGreen");
        lbGreen->setCaption("0");
        lbBlue = make<FakeLabel>(panel1, "lbBlue");
        lbBlue->setCaption("250");
        edRed = make<FakeFlatEdit>(panel1, "edRed");
        edRed->setColorFlat(255);
        edGreen = make<FakeFlatEdit>(panel1, "edGreen");
        edGreen->setColorFlat(0);
        edBlue = make<FakeFlatEdit>(panel1, "edBlue");
        edBlue->setColorFlat(255);
        edDelphi = make<FakeFlatEdit>(panel2, "edDelphi");
        edDelphi->setText("$00FA00FF");
        edHtml = make<FakeFlatEdit>(panel2, "edHtml");
        edHtml->setText("#FF00FA");
        edDecimal = make<FakeFlatEdit>(panel2, "edDecimal");
        edDecimal->setText("16384255");
        // 507 by 175 is also the size of the rectangle in FakePlacement, where 765 - 258 = 507 and
        // 471 - 296 = 175.
        setGeometry(188, 127, 507, 175);
    }

    // Not owned: these point into the form's own object tree and are valid only while the form
    // lives.
    FakePanel *pnlColor;
    FakeColorObject *ColorDialog1;
    FakeLabel *lbRed, *lbGreen, *lbBlue;
    FakeFlatEdit *edRed, *edGreen, *edBlue, *edDelphi, *edHtml, *edDecimal;

    // Makes QWidget::close() return false, since close() reports whether the event was accepted.
    bool refuseClose = false;
    huevane::TFormPlacement *store = nullptr;
    // What the window's own showEvent saw.
    std::optional<int> colorAtShowEvent;
    // Stays empty when store is null, so a form without a store is told apart from a position that
    // was not applied.
    std::optional<bool> positionAppliedAtShowEvent;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }
    void showEvent(QShowEvent *) override
    {
        colorAtShowEvent = pnlColor->color();
        if (store)
            positionAppliedAtShowEvent = store->positionApplied();
    }

private:
    // The object name is what a lookup goes by, so a control made without it could not be matched
    // to its stored value.
    template <class T> T *make(QWidget *parent, const char *name)
    {
        auto *w = new T(parent);
        w->setObjectName(name);
        return w;
    }
};

// The worked example's numbers: screen 1024 x 768 at 96 dpi, flags 0, show 1,
// min -1,-1, max 0,0, normal 258,296,765,471.
class FakePlacement : public huevane::TPlacementSource {
public:
    QSize screen{1024, 768};
    int ppi = 96;
    // The rectangle holds left, top, right and bottom edges, not a width and height.
    huevane::TWindowPlacement record{0, huevane::SW_SHOWNORMAL, {-1, -1}, {0, 0}, {258, 296, 765, 471}};
    bool visible = false;
    bool appMinimized = false;
    int minimizePosts = 0;
    // Empty until setMaximized is called, so a test can tell "never asked" from "asked for
    // normal".
    std::optional<bool> maximized;
    // The records as they were passed in, in call order, including a showCmd that the current
    // record does not take over.
    std::vector<huevane::TWindowPlacement> applied;
    // One element, not a braced list: GCC 12 at -O2 warns of an uninitialised list constant.
    std::vector<huevane::TRect> screens = std::vector<huevane::TRect>(1, huevane::TRect{0, 0, 1024, 768});
    bool knowsPosition = true;
    bool maximizable = true;

    QSize screenSize() const override { return screen; }
    int pixelsPerInch() const override { return ppi; }
    huevane::TWindowPlacement placement() const override { return record; }
    void setPlacement(const huevane::TWindowPlacement &p) override
    {
        applied.push_back(p);
        // A window reports its real show state, not the one it was placed with.
        const int showCmd = record.showCmd;
        // Only showCmd survives the assignment. Placing with SW_HIDE while the record says 1
        // leaves 1, and a later save reads that.
        record = p;
        record.showCmd = showCmd;
    }
    huevane::TRect windowBounds() const override { return record.normalPosition; }
    bool isVisible() const override { return visible; }
    bool isApplicationMinimized() const override { return appMinimized; }
    // Counts the request and leaves the record alone, so showCmd does not turn to minimised by
    // itself.
    void postMinimize() override { ++minimizePosts; }
    void setMaximized(bool m) override { maximized = m; }
    bool reportsPosition() const override { return knowsPosition; }
    bool canMaximize() const override { return maximizable; }
    // An overlap of one pixel is enough, but touching edges are not, because the comparisons are
    // strict. -200,-100,307,75 overlaps the 1024 x 768 screen; 3000,2000,3507,2175 fails at 3000 <
    // 1024.
    bool isReachable(const huevane::TRect &r) const override
    {
        for (const huevane::TRect &s : screens) {
            if (r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom)
                return true;
        }
        return false;
    }
};
