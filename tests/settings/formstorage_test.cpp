// SPDX-License-Identifier: MIT
// The store over an in-memory medium and fixed placement numbers.
#include "fakeform.h"
#include "memorymedium.h"

#include "settings/formstorage.h"
#include "settings/workareas.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace huevane;

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// The twenty values a first run leaves, in writing order (with "Visible" filled in).
Pairs workedExample(const char *visible)
{
    // Tests compare this list with the medium's pairs as whole vectors, so a change in the order
    // or the number of written values breaks them. Note that lbBlue comes before lbGreen.
    return {
        {"FormVersion", "0"},
        {"Flags", "0"},
        {"ShowCmd", "1"},
        {"PixelsPerInch", "96"},
        {"MinMaxPos(1024x768)", "-1,-1,0,0"},
        {"MinMaxPos", "-1,-1,0,0"},
        {"NormPos(1024x768)", "258,296,765,471"},
        {"NormPos", "258,296,765,471"},
        {"Visible", visible},
        {"pnlColor_Color", "16384255"},
        {"ColorDialog1_Color", "0"},
        {"lbRed_Caption", "255"},
        {"lbBlue_Caption", "250"},
        {"lbGreen_Caption", "0"},
        {"edRed_ColorFlat", "255"},
        {"edGreen_ColorFlat", "0"},
        {"edBlue_ColorFlat", "255"},
        {"edDelphi_Text", "$00FA00FF"},
        {"edHtml_Text", "#FF00FA"},
        {"edDecimal_Text", "16384255"},
    };
}

// Gives each test a form, a store, a medium and a placement source that are wired together but not
// yet attached. A test can therefore preset values or change the store before start() sets the
// restore going.
class StoreTest : public ::testing::Test {
protected:
    // The raw pointers must be taken before the std::move calls, which leave the unique_ptrs
    // empty. Through them the tests go on changing and reading objects that the store now holds.
    void SetUp() override
    {
        store = CreateMainWindowStorage(&form);
        auto m = std::make_unique<MemoryMedium>();
        medium = m.get();
        store->setMedium(std::move(m));
        auto p = std::make_unique<FakePlacement>();
        place = p.get();
        store->setPlacementSource(std::move(p));
        // Errors are collected as text, so a test can check both that nothing was reported and
        // which message came.
        store->setErrorHandler([this](const Exception &e) { errors.emplace_back(e.what()); });
        form.store = store;
    }

    // Call it before start(): values set after the window is shown come too late for the restore.
    void preset(const Pairs &values)
    {
        for (const auto &[name, text] : values)
            medium->set(name, text);
    }

    // First display of the window, as the message loop does it.
    void start()
    {
        // Attaching has to come first, since the restore is set off by the show that follows.
        // Tests that need no window call RestoreSettings() themselves instead.
        store->attach(&form);
        form.show();
    }

    // Declared first and so destroyed last, after the other members of the fixture.
    FakeForm form;
    TFormStorage *store = nullptr;
    MemoryMedium *medium = nullptr;
    FakePlacement *place = nullptr;
    std::vector<std::string> errors;
};

// Goes through a whole run on an empty medium: the restore finds nothing, leaves the window to
// centre itself and writes nothing. The one save comes from formDestroy().
TEST_F(StoreTest, FirstRunClosedWithCloseButtonWritesTheWorkedExample)
{
    start();
    EXPECT_EQ(medium->keyPath(), "Software\\Orvik\\OrvikHuevane");
    EXPECT_TRUE(store->isRestored());
    EXPECT_FALSE(store->positionApplied());
    // With no ShowCmd stored the window is still explicitly set to normal, so this is false and
    // not empty.
    EXPECT_EQ(place->maximized, std::optional<bool>(false));
    EXPECT_EQ(place->minimizePosts, 0);
    EXPECT_TRUE(medium->values.empty());

    store->formDestroy();
    // "Visible" is "1" here because the form is destroyed without having been closed; a save made
    // on close writes "0".
    EXPECT_EQ(medium->pairs(), workedExample("1"));
    EXPECT_TRUE(errors.empty());
}

// The form's showEvent samples the colour and the position flag, so a restore that ran after it
// would leave the old 16384255 and false in the samples.
TEST_F(StoreTest, RestoreRunsBeforeTheWindowsOwnShowEvent)
{
    preset(workedExample("1"));
    medium->set("pnlColor_Color", "255");
    start();
    EXPECT_EQ(form.colorAtShowEvent, std::optional<int>(255));
    EXPECT_EQ(form.positionAppliedAtShowEvent, std::optional<bool>(true));
    // The first record applied carries the stored rectangle; a later one only resets the maximised
    // position.
    EXPECT_EQ(place->applied.front().normalPosition, (TRect{258, 296, 765, 471}));
}

// A refused close must not save, as the window lives on. An accepted one saves, and formDestroy()
// must then not write again, which the commit count of 1 shows.
TEST_F(StoreTest, AcceptedCloseSavesOnceWithVisibleZero)
{
    start();
    form.refuseClose = true;
    EXPECT_FALSE(form.close());
    EXPECT_EQ(medium->commits, 0);

    form.refuseClose = false;
    // The placement record still says showCmd 1; the minimised application alone makes the stored
    // ShowCmd "2".
    place->appMinimized = true;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(medium->get("Visible"), QString("0"));
    EXPECT_EQ(medium->get("ShowCmd"), QString("2"));
    store->formDestroy();
    EXPECT_EQ(medium->commits, 1);
}

// Makes a full round trip through two stores, using values that are easily spoiled: a colour with
// the top bit set, text with blanks around it, and an empty text.
TEST_F(StoreTest, SavedValuesComeBackInTheNextRun)
{
    start();
    form.pnlColor->setColor(int(0x8000000F));
    form.edHtml->setText("  #00FF80\t");
    form.edDecimal->setText("");
    form.lbRed->setCaption("abc");
    store->formDestroy();
    // Colours are stored as signed decimal: 0x8000000F is -2147483648 + 15 = -2147483633.
    EXPECT_EQ(medium->get("pnlColor_Color"), QString("-2147483633"));
    EXPECT_EQ(medium->get("edHtml_Text"), QString("#00FF80"));
    // An empty text is stored as an empty value and not left out. Were it left out, the next run
    // would keep the form's initial "16384255".
    EXPECT_EQ(medium->get("edDecimal_Text"), QString(""));

    FakeForm next;
    TFormStorage *again = CreateMainWindowStorage(&next);
    // The second store gets a copy, because the first medium still belongs to the first store.
    again->setMedium(std::make_unique<MemoryMedium>(*medium));
    again->setPlacementSource(std::make_unique<FakePlacement>());
    again->attach(&next);
    next.show();
    EXPECT_EQ(next.pnlColor->color(), int(0x8000000F));
    EXPECT_EQ(next.edHtml->text(), "#00FF80");
    EXPECT_EQ(next.edDecimal->text(), "");
    EXPECT_EQ(next.lbRed->caption(), "abc");
}

// Fixes the difference between a value that is missing, which leaves the control as it was, and
// one that is present but empty or not a number, which is applied. Each case uses a new form, so
// no value carries over from the one before.
TEST_F(StoreTest, StoredPropertiesAreRestoredByTheirRules)
{
    struct ColorCase {
        std::optional<QString> stored;
        int expected;
    };
    // Blanks on both sides are dropped and "$" starts a hexadecimal number, so "$FF" gives 255.
    // Text that is no number gives 0 and not the form's initial colour.
    const ColorCase colors[] = {
        {QString("abc"), 0},
        {QString(" 255 "), 255},
        {QString("$FF"), 255},
        {QString(""), 0},
        {QString("-2147483633"), int(0x8000000F)},
        {std::nullopt, 16384255},
    };
    for (const ColorCase &c : colors) {
        FakeForm f;
        TFormStorage *s = CreateMainWindowStorage(&f);
        auto m = std::make_unique<MemoryMedium>();
        // Marked by hand, so that the case with nothing stored tests a missing value and not a
        // missing section.
        m->sectionExists = true;
        if (c.stored)
            m->set("pnlColor_Color", *c.stored);
        s->setMedium(std::move(m));
        s->setPlacementSource(std::make_unique<FakePlacement>());
        s->attach(&f);
        // Called directly, so these cases need no window on the screen.
        s->RestoreSettings();
        EXPECT_EQ(f.pnlColor->color(), c.expected) << c.stored.value_or("<missing>").toStdString();
    }

    struct TextCase {
        const char *valueName;
        std::optional<QString> stored;
        QString expected;
        // A plain function pointer is enough, since the two lambdas below capture nothing.
        QString (*read)(const FakeForm &);
    };
    const auto html = [](const FakeForm &f) { return f.edHtml->text(); };
    const auto red = [](const FakeForm &f) { return f.lbRed->caption(); };
    // Control characters are trimmed from the ends just like blanks: "\t\x01#00FF00\r\n" becomes
    // "#00FF00". The "#" also ends the \x01 escape, which would otherwise take in any hex digits
    // after it.
    const TextCase texts[] = {
        {"edHtml_Text", QString(" #00FF00 "), "#00FF00", html},
        {"edHtml_Text", QString("\t\x01#00FF00\r\n"), "#00FF00", html},
        {"edHtml_Text", QString(""), "", html},
        {"lbRed_Caption", std::nullopt, "255", red},
        {"lbRed_Caption", QString("abc"), "abc", red},
    };
    for (const TextCase &c : texts) {
        FakeForm f;
        TFormStorage *s = CreateMainWindowStorage(&f);
        auto m = std::make_unique<MemoryMedium>();
        m->sectionExists = true;
        if (c.stored)
            m->set(c.valueName, *c.stored);
        s->setMedium(std::move(m));
        s->setPlacementSource(std::make_unique<FakePlacement>());
        s->attach(&f);
        s->RestoreSettings();
        EXPECT_EQ(c.read(f), c.expected) << c.valueName << " " << c.stored.value_or("<missing>").toStdString();
    }
}

// A property value of the wrong type is passed over and the restore carries on with the next one,
// as edHtml shows. This is unlike the placement values, where a wrong type is an error that ends
// the restore.
TEST_F(StoreTest, UnreadablePropertyKeepsItsValueSilently)
{
    medium->set("pnlColor_Color", "255", /*isText=*/false);
    medium->set("edHtml_Text", "#123456");
    start();
    EXPECT_EQ(form.pnlColor->color(), 16384255);
    EXPECT_EQ(form.edHtml->text(), "#123456");
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(store->isRestored());
}

// An entry is kept when its object exists, even if the property does not. " PNLCOLOR . color "
// matches in spite of its case and blanks, while an unknown object, a missing dot and an empty
// half on either side of the dot each drop the entry.
TEST_F(StoreTest, ListIsResolvedWithoutRegardToCaseAndBadEntriesDropped)
{
    store->setStoredProps({" PNLCOLOR . color ", "nosuch.Color", "lbRed", ".Caption", "lbRed.", "edHtml.NoSuchProp"});
    medium->set("pnlColor_Color", "255");
    start();
    // The kept entries stand as they were typed; only the value names are built from the declared
    // spelling.
    EXPECT_EQ(store->storedProps(), QStringList({" PNLCOLOR . color ", "edHtml.NoSuchProp"}));
    EXPECT_EQ(form.pnlColor->color(), 255);
    store->formDestroy();
    // Value names use the declared names; the missing property is passed over.
    EXPECT_EQ(medium->get("pnlColor_Color"), QString("255"));
    EXPECT_EQ(medium->values.size(), 10u);   // nine placement values and the panel colour
}

// Each case restores from a few stored texts and checks which rectangle reaches the placement
// source. Only the left and top numbers of the text count: the window's own 507 by 175 is added,
// so "10,20,100,100" gives 10,20,517,195.
TEST_F(StoreTest, PlacementIsRestoredByTheStoredTexts)
{
    struct Case {
        const char *what;
        Pairs stored;
        QSize screen;
        std::optional<TRect> appliedAt;   // nothing: not applied, the window centres itself
    };
    // The size is part of the value name, so on the large screen "NormPos(1024x768)" is not looked
    // at and the plain "NormPos" is used.
    const QSize small(1024, 768), large(1280, 1024);
    // In the last case 2147483600 + 507 does not fit in an int, whose limit is only 47 higher.
    // Such a corner must end as "not applied" and not wrap round to a place that looks valid.
    const Case cases[] = {
        {"nothing stored", {}, small, std::nullopt},
        {"size-named text preferred",
         {{"NormPos(1024x768)", "10,20,517,195"}, {"NormPos", "30,40,537,215"}},
         small,
         TRect{10, 20, 517, 195}},
        {"unknown screen size uses the plain name",
         {{"NormPos(1024x768)", "10,20,517,195"}, {"NormPos", "258,296,765,471"}},
         large,
         TRect{258, 296, 765, 471}},
        {"pixels per inch differ", {{"NormPos", "10,20,517,195"}, {"PixelsPerInch", "120"}}, small, std::nullopt},
        {"pixels per inch unreadable counts as equal",
         {{"NormPos", "10,20,517,195"}, {"PixelsPerInch", "x"}},
         small,
         TRect{10, 20, 517, 195}},
        {"words split at blanks and commas", {{"NormPos", "100 ,, 50"}}, small, TRect{100, 50, 607, 225}},
        {"stored size ignored", {{"NormPos", "10,20,100,100"}}, small, TRect{10, 20, 517, 195}},
        {"min-max text alone applies the current rectangle",
         {{"MinMaxPos", "-1,-1,0,0"}},
         small,
         TRect{258, 296, 765, 471}},
        {"off every screen is centred", {{"NormPos", "3000,2000,3507,2175"}}, small, std::nullopt},
        {"partly on screen is kept", {{"NormPos", "-200,-100,307,75"}}, small, TRect{-200, -100, 307, 75}},
        {"corner at the edge of the number range", {{"NormPos", "2147483600,2147483600"}}, small, std::nullopt},
    };
    for (const Case &c : cases) {
        FakeForm f;
        TFormStorage *s = CreateMainWindowStorage(&f);
        auto m = std::make_unique<MemoryMedium>();
        m->sectionExists = true;
        for (const auto &[name, text] : c.stored)
            m->set(name, text);
        s->setMedium(std::move(m));
        auto p = std::make_unique<FakePlacement>();
        p->screen = c.screen;
        FakePlacement *fake = p.get();
        s->setPlacementSource(std::move(p));
        s->attach(&f);
        s->RestoreSettings();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s->positionApplied(), c.appliedAt.has_value());
        if (c.appliedAt) {
            // One record places the window and a second resets the maximised position. When the
            // position is not applied, only the second is sent.
            ASSERT_EQ(fake->applied.size(), 2u);
            EXPECT_EQ(fake->applied[0].normalPosition, *c.appliedAt);
            // The stored place is set with SW_HIDE, so that placing the window does not show it
            // ahead of its normal first display.
            EXPECT_EQ(fake->applied[0].showCmd, SW_HIDE);
        } else {
            ASSERT_EQ(fake->applied.size(), 1u);
        }
        // The last step always sets the maximised position to the origin.
        EXPECT_EQ(fake->applied.back().maxPosition, QPoint(0, 0));
    }
}

// Only 3 maximises, and only 2, 6 and 7 minimise; every other case here, including a missing or
// unreadable text, gives a normal window.
TEST_F(StoreTest, ShowCmdMapsToTheWindowState)
{
    enum Expect { Normal, Maximized, Minimized };
    // Blanks are not treated alike on both sides: " 3" is read as 3, but "3 " is no number and
    // falls back to normal. Colours differ, as they accept blanks at both ends.
    const std::pair<std::optional<QString>, Expect> cases[] = {
        {QString("0"), Normal},  {QString("1"), Normal},      {QString("2"), Minimized}, {QString("3"), Maximized},
        {QString("4"), Normal},  {QString("5"), Normal},      {QString("6"), Minimized}, {QString("7"), Minimized},
        {QString("8"), Normal},  {QString("9"), Normal},      {QString("10"), Normal},   {QString(""), Normal},
        {QString("abc"), Normal}, {QString(" 3"), Maximized},  {QString("3 "), Normal}, {std::nullopt, Normal},
    };
    for (const auto &[stored, expected] : cases) {
        FakeForm f;
        TFormStorage *s = CreateMainWindowStorage(&f);
        auto m = std::make_unique<MemoryMedium>();
        m->sectionExists = true;
        if (stored)
            m->set("ShowCmd", *stored);
        m->set("PixelsPerInch", "120");   // state is restored even when the position is not
        s->setMedium(std::move(m));
        auto p = std::make_unique<FakePlacement>();
        FakePlacement *fake = p.get();
        s->setPlacementSource(std::move(p));
        s->attach(&f);
        s->RestoreSettings();
        SCOPED_TRACE(stored.value_or("<missing>").toStdString());
        // Minimising is only posted, and the maximised state is then left untouched, so exactly
        // one of the two calls is made in each case.
        EXPECT_EQ(fake->minimizePosts, expected == Minimized ? 1 : 0);
        if (expected == Minimized)
            EXPECT_FALSE(fake->maximized.has_value());
        else
            EXPECT_EQ(fake->maximized, std::optional<bool>(expected == Maximized));
    }
}

// A stored version below the form's 0 makes the restore skip placement, window state and
// properties alike. It still counts as restored, and that is what lets the later save replace the
// old values.
TEST_F(StoreTest, OlderFormVersionRestoresNothingButSavesAsUsual)
{
    preset(workedExample("1"));
    medium->set("FormVersion", "-1");
    medium->set("pnlColor_Color", "255");
    medium->set("ShowCmd", "3");
    start();
    EXPECT_EQ(form.pnlColor->color(), 16384255);
    EXPECT_FALSE(store->positionApplied());
    // Empty and not false: the window state was not even set to normal.
    EXPECT_FALSE(place->maximized.has_value());
    EXPECT_TRUE(store->isRestored());
    store->formDestroy();
    EXPECT_EQ(medium->get("FormVersion"), QString("0"));
    EXPECT_EQ(medium->get("pnlColor_Color"), QString("16384255"));
}

// Each case breaks the reading of one value and follows the run to its end. A save after a
// half-done restore would overwrite good stored values with the form's initial ones, so neither
// close nor destroy may write.
TEST_F(StoreTest, RestoreErrorIsReportedAndBlocksSavingForTheRun)
{
    struct Case {
        MemoryMedium::Fail fail;
        const char *name;
        const char *message;
        bool positionApplied;   // an error after the position keeps it, so no centring
    };
    // The order of reading shows in the last column: the first four errors come before the
    // position is applied, and ShowCmd is read after it.
    const Case cases[] = {
        {MemoryMedium::Fail::GetData, "FormVersion", "Failed to get data for 'FormVersion'", false},
        {MemoryMedium::Fail::GetData, "Flags", "Failed to get data for 'Flags'", false},
        {MemoryMedium::Fail::InvalidType, "Flags", "Invalid data type for 'Flags'", false},
        {MemoryMedium::Fail::GetData, "PixelsPerInch", "Failed to get data for 'PixelsPerInch'", false},
        {MemoryMedium::Fail::InvalidType, "ShowCmd", "Invalid data type for 'ShowCmd'", true},
    };
    for (const Case &c : cases) {
        FakeForm f;
        TFormStorage *s = CreateMainWindowStorage(&f);
        auto m = std::make_unique<MemoryMedium>();
        MemoryMedium *mem = m.get();
        for (const auto &[name, text] : workedExample("1"))
            mem->set(name, text);
        mem->set("pnlColor_Color", "255");
        mem->failure = c.fail;
        mem->failName = c.name;
        s->setMedium(std::move(m));
        s->setPlacementSource(std::make_unique<FakePlacement>());
        std::vector<std::string> seen;
        s->setErrorHandler([&seen](const Exception &e) { seen.emplace_back(e.what()); });
        s->attach(&f);
        f.show();   // the show goes on despite the error
        SCOPED_TRACE(c.message);
        EXPECT_TRUE(f.isVisible());
        // Exactly one message, because the restore stops at the first error.
        EXPECT_EQ(seen, std::vector<std::string>{c.message});
        EXPECT_FALSE(s->isRestored());
        EXPECT_EQ(s->positionApplied(), c.positionApplied);
        // The stored 255 is not reached even in the ShowCmd case, so the properties are restored
        // after the whole placement.
        EXPECT_EQ(f.pnlColor->color(), 16384255);
        const Pairs before = mem->pairs();
        // Cleared so that a save would succeed if one were tried. Otherwise the unchanged medium
        // could be the work of the failure and not of the block.
        mem->failure = MemoryMedium::Fail::None;
        EXPECT_TRUE(f.close());
        s->formDestroy();
        EXPECT_EQ(mem->pairs(), before);
        EXPECT_EQ(mem->commits, 0);
    }
}

// A failed save does not stop the window from closing and is not marked as done, so formDestroy()
// gets a second chance at it.
TEST_F(StoreTest, FailedSaveOnCloseIsTriedAgainOnDestroy)
{
    start();
    medium->failure = MemoryMedium::Fail::SetData;
    // NormPos is the eighth value in writing order, which is why seven values are left behind.
    medium->failName = "NormPos";
    EXPECT_TRUE(form.close());   // the answer stays yes
    EXPECT_EQ(errors, std::vector<std::string>{"Failed to set data for 'NormPos'"});
    EXPECT_FALSE(store->isSaved());
    // Written up to the failing value, nothing after it.
    EXPECT_EQ(medium->values.size(), 7u);
    EXPECT_EQ(medium->values.back().name, "NormPos(1024x768)");

    medium->failure = MemoryMedium::Fail::None;
    store->formDestroy();
    EXPECT_TRUE(store->isSaved());
    // The second try starts from the first value again. The seven written earlier are replaced in
    // place, so the order still matches the example.
    EXPECT_EQ(medium->pairs(), workedExample("1"));
}

// Covers the three stages at which a save can fail: opening the section, writing a value and
// committing. The commit failure is reported under the name set in failName, here FormVersion.
TEST_F(StoreTest, SaveErrorsReachTheHandler)
{
    const std::tuple<MemoryMedium::Fail, const char *, const char *> cases[] = {
        {MemoryMedium::Fail::CreateKey, "", "Failed to create key Main"},
        {MemoryMedium::Fail::SetData, "edDecimal_Text", "Failed to set data for 'edDecimal_Text'"},
        {MemoryMedium::Fail::Commit, "FormVersion", "Failed to set data for 'FormVersion'"},
    };
    for (const auto &[fail, name, message] : cases) {
        FakeForm f;
        TFormStorage *s = CreateMainWindowStorage(&f);
        auto m = std::make_unique<MemoryMedium>();
        MemoryMedium *mem = m.get();
        s->setMedium(std::move(m));
        s->setPlacementSource(std::make_unique<FakePlacement>());
        std::vector<std::string> seen;
        s->setErrorHandler([&seen](const Exception &e) { seen.emplace_back(e.what()); });
        s->attach(&f);
        f.show();
        // Set only after the window is shown, so that the restore runs undisturbed and any message
        // seen comes from the save.
        mem->failure = fail;
        mem->failName = name;
        s->formDestroy();
        EXPECT_EQ(seen, std::vector<std::string>{message});
        EXPECT_FALSE(s->isSaved());
    }
}

// The colour stays at its initial value although 255 is stored, and neither the close nor the
// destroy commits anything. The store is switched off before start(), since the restore happens
// there.
TEST_F(StoreTest, InactiveStoreNeitherRestoresNorSaves)
{
    medium->set("pnlColor_Color", "255");
    store->setActive(false);
    start();
    EXPECT_EQ(form.pnlColor->color(), 16384255);
    EXPECT_TRUE(form.close());
    store->formDestroy();
    EXPECT_EQ(medium->commits, 0);
}

} // namespace

namespace {

// Checks the real placement source on a window that is never shown: the geometry 188,127 with size
// 507 by 175 becomes the edges 188,127,695,302.
TEST(WidgetPlacementTest, MapsTheRecordOntoARealWindow)
{
    // Without a frame, the window's position and the corner of its geometry are the same point, so
    // the expected numbers need no allowance for borders.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(188, 127, 507, 175);
    TWidgetPlacement source(&window);

    TWindowPlacement p = source.placement();
    EXPECT_EQ(p, (TWindowPlacement{0, SW_SHOWNORMAL, {-1, -1}, {0, 0}, {188, 127, 695, 302}}));
    EXPECT_EQ(source.windowBounds(), (TRect{188, 127, 695, 302}));
    EXPECT_FALSE(source.isVisible());

    // Numbers without a Qt meaning come back as applied; the size stays.
    source.setPlacement({2, SW_HIDE, {-32000, -32000}, {5, 6}, {10, 20, 30, 40}});
    // SW_HIDE is not among what comes back, since the show state is taken from the window itself.
    // Of the rectangle only the corner counts: 10 + 507 = 517 and 20 + 175 = 195.
    EXPECT_EQ(source.placement(), (TWindowPlacement{2, SW_SHOWNORMAL, {-32000, -32000}, {5, 6}, {10, 20, 517, 195}}));
    EXPECT_FALSE(window.isVisible());

    source.setMaximized(true);
    EXPECT_EQ(source.placement().showCmd, SW_SHOWMAXIMIZED);
    source.setMaximized(false);
    EXPECT_EQ(source.placement().showCmd, SW_SHOWNORMAL);

    // Reach is measured on the available area, without panels, while screenSize() gives the full
    // screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(source.screenSize(), QGuiApplication::primaryScreen()->geometry().size());
    // r and b lie one past the last pixel, as TRect's right and bottom edges do. QRect::right()
    // and bottom() would give one less.
    const int x = screen.x(), y = screen.y(), r = screen.x() + screen.width(), b = screen.y() + screen.height();
    // No title bar is named for this source, so a strip of 6 pixels is enough, while a window that
    // just touches an edge is out of reach. The INT_MIN and INT_MAX rows would give wrong answers
    // if the sums overflowed, and the last row has no width.
    const std::pair<TRect, bool> reach[] = {
        {{r - 6, y, r + 501, y + 175}, true},
        {{r, y, r + 507, y + 175}, false},
        {{x - 507, y, x, y + 175}, false},
        {{x, b, x + 507, b + 175}, false},
        {{INT_MIN, y, INT_MIN + 507, y + 175}, false},
        {{x, INT_MIN, x + 507, INT_MIN + 175}, false},
        {{INT_MAX - 507, y, INT_MAX, y + 175}, false},
        {{x + 10, y + 10, x + 10, y + 185}, false},
    };
    for (const auto &[rect, reachable] : reach)
        EXPECT_EQ(source.isReachable(rect), reachable) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
}

// A window moved by the window system to a screen of another scale keeps its
// device pixels for a while, so Qt reports it at twice (or half) its size; a
// window of fixed size is stored at its own size all the same. A window that
// may be resized is stored at the size it has.
TEST(WidgetPlacementTest, AFixedSizeWindowIsStoredAtItsOwnSize)
{
    // 1014 by 350 is twice 507 by 175, and 253 by 87 is half of it rounded down. A fixed window is
    // stored as 300 + 507 = 807 and 300 + 175 = 475; the resizable one keeps its reported size,
    // 300 + 1014 = 1314.
    const struct {
        bool fixed;
        QSize reported;
        TRect stored;
    } cases[] = {
        {true, {1014, 350}, {300, 300, 807, 475}},
        {true, {253, 87}, {300, 300, 807, 475}},
        {false, {1014, 350}, {300, 300, 1314, 650}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reported.width());
        QWidget window(nullptr, Qt::FramelessWindowHint);
        if (c.fixed)
            window.setFixedSize(507, 175);
        else
            window.resize(507, 175);
        window.move(300, 300);
        window.show();
        // The resize goes to the QWindow beneath, because QWidget::resize() would be held to the
        // fixed size. The widget takes on the new size when the events are processed.
        window.windowHandle()->resize(c.reported);
        QCoreApplication::processEvents();
        // If the platform did not pass the size on, the check below would prove nothing, so the
        // test stops here.
        ASSERT_EQ(window.size(), c.reported);
        EXPECT_EQ(TWidgetPlacement(&window).placement().normalPosition, c.stored);
    }
}

TEST(WidgetPlacementTest, ATitleBarOutOfReachIsNoPlace)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(188, 127, 507, 175);
    auto *bar = new QWidget(&window);
    bar->setObjectName("FlatTitlebar1");
    bar->setGeometry(0, 0, 507, 19);
    // The second argument is the object name of the child whose visible part decides whether a
    // place can be reached.
    TWidgetPlacement source(&window, "FlatTitlebar1");

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int x = screen.x(), y = screen.y(), r = screen.x() + screen.width(), b = screen.y() + screen.height();
    const auto at = [](int left, int top) { return TRect{left, top, left + 507, top + 175}; };
    // The whole height of the bar and 100 pixels of its width must show on a screen.
    const std::pair<TRect, bool> reach[] = {
        {at(x, y), true},
        {at(x + 10, y - 100), false},
        {at(x + 10, y - 1), false},
        {at(x + 10, b - 19), true},
        {at(x + 10, b - 18), false},
        {at(r - 100, y + 10), true},
        {at(r - 99, y + 10), false},
        {at(x - 407, y + 10), true},
        {at(x - 408, y + 10), false},
        {at(INT_MIN, y), false},
        {at(x, INT_MIN), false},
        {{INT_MAX - 507, y, INT_MAX, y + 175}, false},
    };
    // The limits are tested one pixel to each side. A top of b - 19 just fits the 19 rows of the
    // bar, and b - 18 cuts one off. A left of x - 407 leaves 507 - 407 = 100 columns showing, and
    // x - 408 only 99.
    for (const auto &[rect, reachable] : reach)
        EXPECT_EQ(source.isReachable(rect), reachable) << rect.left << "," << rect.top;

    // Placed on the screen, or with enough of the bar on it, the window keeps
    // the stored place exactly; otherwise nothing is applied and it centres.
    const std::pair<QPoint, bool> stored[] = {
        {{x + 40, y + 30}, true}, {{r - 150, b - 40}, true}, {{x + 40, y - 100}, false}, {{x - 450, y + 30}, false}};
    for (const auto &[corner, applied] : stored) {
        SCOPED_TRACE(corner.x());
        FakeForm form;
        form.setWindowFlag(Qt::FramelessWindowHint);
        auto *formBar = new QWidget(&form);
        formBar->setObjectName("FlatTitlebar1");
        formBar->setGeometry(0, 0, 507, 19);
        TFormStorage *store = CreateMainWindowStorage(&form);
        auto m = std::make_unique<MemoryMedium>();
        // The real resolution is stored, as a different number would make the store refuse the
        // position whatever the corner.
        m->set("PixelsPerInch", QString::number(TWidgetPlacement(&form).pixelsPerInch()));
        // The size is written as 0,0 because it is not used; the window keeps its own.
        m->set("NormPos", QStringLiteral("%1,%2,0,0").arg(corner.x()).arg(corner.y()));
        store->setMedium(std::move(m));
        store->attach(&form);
        // Taken before the show, to check that a refused position leaves the window where it
        // already was.
        const QPoint before = form.pos();
        form.show();
        EXPECT_EQ(store->positionApplied(), applied);
        EXPECT_EQ(form.pos(), applied ? corner : before);
    }
}

// Two monitors side by side, and the usual stacked pair of different sizes.
TEST(WorkAreaTest, EachMonitorLosesOnlyTheDockBandsThatCoverIt)
{
    // The root must span both monitors: 2 * 1920 = 3840 wide for the pair side by side, and 1080 +
    // 1024 = 2104 high for the stacked pair.
    const QRect left(0, 0, 1920, 1200), right(1920, 0, 1920, 1200);
    const QSize wide(3840, 1200);
    const QRect upper(0, 0, 1920, 1080), lower(0, 1080, 1280, 1024);
    const QSize tall(1920, 2104);
    // All four sides get the same from..to range. That does no harm, since a side of thickness 0
    // has no band.
    auto strut = [](int l, int r, int t, int b, int from, int to) {
        // One band per given side, over rows or columns from..to.
        return TStrut{l, r, t, b, from, to, from, to, from, to, from, to};
    };
    // Thickness is measured from the edge of the root, not of the monitor. A 30 pixel bottom panel
    // on the stacked pair starts at row 2104 - 30 = 2074, which leaves the lower monitor 2074 -
    // 1080 = 994 rows. The from..to ranges include both ends, so 0..1919 stops just short of a
    // monitor starting at column 1920.
    const struct {
        const char *what;
        QRect monitor;
        QSize root;
        QList<TStrut> struts;
        QRect area;
    } cases[] = {
        {"no docks", right, wide, {}, right},
        {"top panel on the right monitor", right, wide, {strut(0, 0, 40, 0, 1920, 3839)}, QRect(1920, 40, 1920, 1160)},
        {"the left monitor keeps its top", left, wide, {strut(0, 0, 40, 0, 1920, 3839)}, left},
        {"a panel ending one column short of it", right, wide, {strut(0, 0, 40, 0, 0, 1919)}, right},
        {"full-width bottom panel", left, wide, {strut(0, 0, 0, 30, 0, 3839)}, QRect(0, 0, 1920, 1170)},
        {"left dock", left, wide, {strut(50, 0, 0, 0, 0, 1199)}, QRect(50, 0, 1870, 1200)},
        {"left dock misses the right monitor", right, wide, {strut(50, 0, 0, 0, 0, 1199)}, right},
        {"right dock", right, wide, {strut(0, 60, 0, 0, 0, 1199)}, QRect(1920, 0, 1860, 1200)},
        {"two docks", right, wide, {strut(0, 60, 0, 0, 0, 1199), strut(0, 0, 40, 0, 1920, 3839)},
         QRect(1920, 40, 1860, 1160)},
        {"bottom panel of the lower monitor", lower, tall, {strut(0, 0, 0, 30, 0, 1279)}, QRect(0, 1080, 1280, 994)},
        {"it misses the upper one", upper, tall, {strut(0, 0, 0, 30, 0, 1279)}, upper},
        {"right dock of the wider upper monitor", upper, tall, {strut(0, 30, 0, 0, 0, 1079)}, QRect(0, 0, 1890, 1080)},
        {"it misses the narrower lower one", lower, tall, {strut(0, 30, 0, 0, 0, 1079)}, lower},
        {"a dock over the whole monitor is ignored", left, wide, {strut(0, 0, 1200, 0, 0, 1919)}, left},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MonitorWorkArea(c.monitor, c.root, c.struts), c.area) << c.what;
}

// Runs the store on a real window with no fake placement source. The position must be in place by
// the time of showEvent, while the stored minimised state has to wait until the window has been
// shown.
TEST(WidgetPlacementTest, StoredPositionIsAppliedBeforeTheWindowIsShown)
{
    FakeForm form;
    TFormStorage *store = CreateMainWindowStorage(&form);
    auto m = std::make_unique<MemoryMedium>();
    const int ppi = TWidgetPlacement(&form).pixelsPerInch();
    m->set("PixelsPerInch", QString::number(ppi));
    // Only the corner is used, so the size checked below is the form's own 507 by 175.
    m->set("NormPos", "40,30,0,0");
    m->set("ShowCmd", "2");
    store->setMedium(std::move(m));
    store->attach(&form);
    // Without this pointer the form's showEvent could not record whether the position was already
    // applied.
    form.store = store;
    form.show();
    EXPECT_EQ(form.positionAppliedAtShowEvent, std::optional<bool>(true));
    EXPECT_EQ(form.pos(), QPoint(40, 30));
    EXPECT_EQ(form.size(), QSize(507, 175));
    // The minimise is posted and happens once the event loop runs.
    EXPECT_FALSE(form.isMinimized());
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isMinimized());
}

// Only ShowCmd is stored, so the window opens maximised while positionApplied() stays false: state
// and position are restored independently of each other.
TEST(WidgetPlacementTest, StoredMaximisedStateOpensTheWindowMaximised)
{
    FakeForm form;
    TFormStorage *store = CreateMainWindowStorage(&form);
    auto m = std::make_unique<MemoryMedium>();
    m->set("ShowCmd", "3");
    store->setMedium(std::move(m));
    store->attach(&form);
    form.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isMaximized());
    EXPECT_FALSE(store->positionApplied());
}

} // namespace
