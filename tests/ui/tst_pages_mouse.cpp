// Page switching and the mouse on the output image: stale pages are
// recomputed, fresh ones only shown; on the Stimulus page the pointer moves
// or resizes the stimulus circle, with previews and a commit on release.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "model/simulation.h"
#include "paint/qt_canvas.h"

#include <cmath>

namespace {

enum Page { ReceptiveFieldPage = 0, StimulusPage = 1, ExperimentPage = 2, PSTHPage = 3, AboutPage = 4 };

void UserPicksPage(TNeuronModelMainForm& form, int index)
{
    form.NeuronPageControl->setCurrentIndex(index);
}

// A white dot on a model image marks it: a recomputation paints it over.
void Mark(tessivo::ImageBuffer& image)
{
    image.BeginUpdate(true);
    image.SetPixel(1, 1, tessivo::kWhite);
    image.SetPixel(2, 1, tessivo::kBlue);
    image.EndUpdate();
}

bool Marked(const QImage& picture)
{
    return picture.pixelColor(1, 1) == QColor(255, 255, 255) && picture.pixelColor(2, 1) == QColor(0, 0, 255);
}

} // namespace

class TestPagesMouse : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init();
    void cleanup() { fixture_.End(); }

    void switchRecomputesOnlyAStalePage_data();
    void switchRecomputesOnlyAStalePage();
    void experimentPageShowsItsPlot();
    void aboutPageChangesNothing();
    void switchShowsTheBusyCursor();
    void computationsShowOnlyOnTheirOwnPages_data();
    void computationsShowOnlyOnTheirOwnPages();

    void otherPagesIgnoreThePointer();
    void zoneCursors_data();
    void zoneCursors();
    void clickInsideMovesTheStimulus();
    void clickOnTheRimResizesIt();
    void insideThenOutsideEndsAsResize();
    void smallStimulusCannotBeMoved();
    void moveDragStaysAMoveAcrossTheRim();
    void resizeDragStaysAResizeInside();
    void previewIsDrawnOverTheReceptiveField();
    void moveBeyondTheImageGoesPastTheBars_data();
    void moveBeyondTheImageGoesPastTheBars();
    void releaseOnAnotherPageRegeneratesTheStimulus();
    void realPointerEventsReachTheHandlers();

private:
    TNeuronModelMainForm& Form() { return *fixture_.form; }
    // The Stimulus page in front, stimulus of the given radius at the given
    // offsets (set through the model, as the entry controls leave it).
    void OnStimulusPage(double radius, double xOffset = 0, double yOffset = 0);
    void Move(int x, int y, bool leftDown = false)
    {
        Form().OutputImageMouseMove(Form().OutputImage, leftDown ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier, x, y);
    }
    void Release(int x, int y) { Form().OutputImageMouseUp(Form().OutputImage, Qt::LeftButton, Qt::NoModifier, x, y); }

    WindowFixture fixture_;
};

void TestPagesMouse::init()
{
    fixture_.Begin();
    QVERIFY(fixture_.Start());
}

void TestPagesMouse::OnStimulusPage(double radius, double xOffset, double yOffset)
{
    TNeuronModelMainForm& form = Form();
    UserPicksPage(form, StimulusPage);
    form.State.RadiusOfStimulus = radius;
    form.State.StimulusXOffset = xOffset;
    form.State.StimulusYOffset = yOffset;
    form.RadiusOfStimulusTrackBar->SetPosition(tessivo::Floor(radius));
    form.StimulusXOffsetTrackBar->SetPosition(tessivo::Floor(xOffset));
    form.StimulusYOffsetTrackBar->SetPosition(tessivo::Floor(yOffset));
    form.State.RadiusOfStimulus = radius;
    form.State.StimulusXOffset = xOffset;
    form.State.StimulusYOffset = yOffset;
}

// ---------------------------------------------------------------- pages

void TestPagesMouse::switchRecomputesOnlyAStalePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("activePage");
    QTest::addColumn<bool>("stale");
    for (int page : {ReceptiveFieldPage, StimulusPage, PSTHPage}) {
        const int code = page == ReceptiveFieldPage ? 1 : page == StimulusPage ? 2 : 3;
        QTest::addRow("%d fresh", code) << page << code << false;
        QTest::addRow("%d stale", code) << page << code << true;
    }
}

void TestPagesMouse::switchRecomputesOnlyAStalePage()
{
    QFETCH(int, page);
    QFETCH(int, activePage);
    QFETCH(bool, stale);
    TNeuronModelMainForm& form = Form();
    tessivo::ModelState& s = form.State;
    tessivo::ImageBuffer* images[] = {&form.Images->ReceptiveFieldImage, &form.Images->StimulusImage, nullptr,
                                      &form.Images->PSTHImage};
    bool* flags[] = {&s.ReceptiveFieldStale, &s.StimulusStale, nullptr, &s.PSTHStale};
    tessivo::ImageBuffer& image = *images[page];

    UserPicksPage(form, AboutPage);
    Mark(image);
    // A field of another size, should it be computed again.
    form.DistanceToSomaEdit->SetText("50");
    *flags[page] = stale;
    UserPicksPage(form, page);

    QCOMPARE(s.ActivePage, activePage);
    QCOMPARE(s.RadiusOfReceptiveField, stale ? 172.0 : 106.0);
    QVERIFY(!*flags[page]);
    QCOMPARE(form.OutputImage->Picture(), tessivo::ToQImage(image));
    QCOMPARE(Marked(tessivo::ToQImage(image)), !stale);
    if (page == StimulusPage)
        QVERIFY(s.PSTHDisplayMode);
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestPagesMouse::experimentPageShowsItsPlot()
{
    TNeuronModelMainForm& form = Form();
    Mark(form.Images->ExperimentImage);
    form.State.PSTHStale = true;
    UserPicksPage(form, ExperimentPage);
    QCOMPARE(form.State.ActivePage, 4);
    QCOMPARE(form.OutputImage->Picture(), tessivo::ToQImage(form.Images->ExperimentImage));
    // Never recomputed here, and nothing else is either.
    QVERIFY(Marked(form.OutputImage->Picture()));
    QVERIFY(form.State.PSTHStale);
}

void TestPagesMouse::aboutPageChangesNothing()
{
    TNeuronModelMainForm& form = Form();
    UserPicksPage(form, PSTHPage);
    const QImage shown = form.OutputImage->Picture();
    form.State.ReceptiveFieldStale = true;
    UserPicksPage(form, AboutPage);
    QCOMPARE(form.State.ActivePage, 3);
    QCOMPARE(form.OutputImage->Picture(), shown);
    QVERIFY(form.State.ReceptiveFieldStale);
    form.MenuAbout->trigger();
    QCOMPARE(form.State.ActivePage, 3);

    // Leaving it for the page shown before shows that page's picture.
    UserPicksPage(form, PSTHPage);
    QCOMPARE(form.OutputImage->Picture(), tessivo::ToQImage(form.Images->PSTHImage));
}

void TestPagesMouse::switchShowsTheBusyCursor()
{
    TNeuronModelMainForm& form = Form();
    // A stimulus far outside the field: the PSTH computation the switch
    // runs stops at its message box, where the cursor can be looked at.
    form.State.StimulusXOffset = 240;
    form.State.StimulusYOffset = 240;
    form.State.RadiusOfStimulus = 2;
    form.State.PSTHStale = true;
    Qt::CursorShape during = Qt::ArrowCursor;
    fixture_.dialogs->onMessage = [&](const QString&) { during = form.cursor().shape(); };
    UserPicksPage(form, PSTHPage);
    QCOMPARE(fixture_.dialogs->messages.size(), 1);
    QCOMPARE(during, Qt::WaitCursor);
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(form.OutputImage->Picture(), tessivo::ToQImage(form.Images->PSTHImage));
}

void TestPagesMouse::computationsShowOnlyOnTheirOwnPages_data()
{
    QTest::addColumn<int>("computation"); // 1 field, 2 stimulus, 3 PSTH
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("shown"); // the page code whose image ends on show; 0 none
    const int pages[] = {ReceptiveFieldPage, StimulusPage, PSTHPage, ExperimentPage};
    const int codes[] = {1, 2, 3, 4};
    for (int computation = 1; computation <= 3; ++computation)
        for (int i = 0; i < 4; ++i)
            // Each computation runs the ones before it, and each of those
            // shows its image on its own page.
            QTest::addRow("computation %d on page %d", computation, codes[i])
                << computation << pages[i] << (codes[i] <= computation ? codes[i] : 0);
}

void TestPagesMouse::computationsShowOnlyOnTheirOwnPages()
{
    QFETCH(int, computation);
    QFETCH(int, page);
    QFETCH(int, shown);
    TNeuronModelMainForm& form = Form();
    UserPicksPage(form, page);
    QImage gray(500, 500, QImage::Format_RGB888);
    gray.fill(Qt::gray);
    form.OutputImage->SetPicture(gray);
    if (computation == 1)
        form.CreateNeuronButtonClick(&form);
    else if (computation == 2)
        form.CreateStimulusButtonClick(&form);
    else
        form.CalculatePeriStimulusTimeHistogramButtonClick(&form);
    const tessivo::ImageBuffer* images[] = {nullptr, &form.Images->ReceptiveFieldImage, &form.Images->StimulusImage,
                                            &form.Images->PSTHImage};
    QCOMPARE(form.OutputImage->Picture(), shown ? tessivo::ToQImage(*images[shown]) : gray);
    // Run on their own, the generators blank the PSTH table; the PSTH
    // computation fills it.
    QCOMPARE(form.PSTHStringGrid->Cell(0, 1), computation == 3 ? QString("1") : QString());
}

// ---------------------------------------------------------------- mouse

void TestPagesMouse::otherPagesIgnoreThePointer()
{
    TNeuronModelMainForm& form = Form();
    for (int page : {ReceptiveFieldPage, ExperimentPage, PSTHPage, AboutPage}) {
        UserPicksPage(form, page);
        const QImage shown = form.OutputImage->Picture();
        Move(250, 220, true); // the default stimulus's centre
        Move(250 + 36, 220, true);
        QVERIFY(!form.OutputImage->testAttribute(Qt::WA_SetCursor));
        QVERIFY(!form.StimulusMoveMode);
        QVERIFY(!form.StimulusResizeMode);
        QVERIFY(!form.StimulusMoveDragging);
        QVERIFY(!form.StimulusResizeDragging);
        QCOMPARE(form.OutputImage->Picture(), shown);
    }
}

void TestPagesMouse::zoneCursors_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("resize");
    // Stimulus of radius 50 centred at (250, 250); the rim is 40 < d <= 50.
    QTest::addRow("centre") << 250 << 250 << int(Qt::SizeAllCursor) << true << false;
    QTest::addRow("inner edge") << 290 << 250 << int(Qt::SizeAllCursor) << true << false;
    QTest::addRow("rim right") << 295 << 250 << int(Qt::SizeHorCursor) << false << true;
    QTest::addRow("rim left") << 205 << 250 << int(Qt::SizeHorCursor) << false << true;
    QTest::addRow("rim above") << 250 << 205 << int(Qt::SizeVerCursor) << false << true;
    QTest::addRow("rim below") << 250 << 295 << int(Qt::SizeVerCursor) << false << true;
    QTest::addRow("rim up-left") << 218 << 218 << int(Qt::SizeFDiagCursor) << false << true;
    QTest::addRow("rim down-right") << 282 << 282 << int(Qt::SizeFDiagCursor) << false << true;
    QTest::addRow("rim up-right") << 282 << 218 << int(Qt::SizeBDiagCursor) << false << true;
    QTest::addRow("rim down-left") << 218 << 282 << int(Qt::SizeBDiagCursor) << false << true;
    QTest::addRow("outer edge") << 300 << 250 << int(Qt::SizeHorCursor) << false << true;
    QTest::addRow("outside") << 301 << 250 << int(Qt::ArrowCursor) << false << false;
}

void TestPagesMouse::zoneCursors()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, cursor);
    QFETCH(bool, move);
    QFETCH(bool, resize);
    OnStimulusPage(50);
    TNeuronModelMainForm& form = Form();
    const QImage shown = form.OutputImage->Picture();
    Move(x, y);
    QCOMPARE(int(form.OutputImage->cursor().shape()), cursor);
    QCOMPARE(form.OutputImage->testAttribute(Qt::WA_SetCursor), cursor != int(Qt::ArrowCursor));
    QCOMPARE(form.StimulusMoveMode, move);
    QCOMPARE(form.StimulusResizeMode, resize);
    QCOMPARE(form.PointerDistance, std::hypot(250.0 - x, 250.0 - y));
    // A hover draws nothing.
    QCOMPARE(form.OutputImage->Picture(), shown);
}

void TestPagesMouse::clickInsideMovesTheStimulus()
{
    OnStimulusPage(36, 0, 30);
    TNeuronModelMainForm& form = Form();
    // Centre (250, 220); hover at (260, 230) and click there.
    Move(260, 230);
    Release(260, 230);
    QCOMPARE(form.State.StimulusXOffset, 10.0);
    QCOMPARE(form.State.StimulusYOffset, 20.0);
    QCOMPARE(form.StimulusXOffsetTrackBar->Position(), 10);
    QCOMPARE(form.StimulusYOffsetTrackBar->Position(), 20);
    QCOMPARE(form.StimulusXOffsetEdit->Text(), QString("10"));
    QCOMPARE(form.StimulusYOffsetEdit->Text(), QString("20"));
    QCOMPARE(form.State.RadiusOfStimulus, 36.0);
    // Committed: the stimulus was generated and shown, the drag is over.
    QVERIFY(!form.State.StimulusStale);
    QVERIFY(form.State.PSTHStale);
    QCOMPARE(form.OutputImage->Picture(), tessivo::ToQImage(form.Images->StimulusImage));
    QVERIFY(!form.StimulusMoveMode && !form.StimulusResizeMode);
    QVERIFY(!form.StimulusMoveDragging && !form.StimulusResizeDragging);
    QVERIFY(!form.OutputImage->testAttribute(Qt::WA_SetCursor));
}

void TestPagesMouse::clickOnTheRimResizesIt()
{
    OnStimulusPage(36, 0, 30);
    TNeuronModelMainForm& form = Form();
    // 30 to the right and 17 up from (250, 220): 34.48... from the centre.
    Move(280, 203);
    Release(280, 203);
    QCOMPARE(form.RadiusOfStimulusTrackBar->Position(), 34);
    QCOMPARE(form.State.RadiusOfStimulus, 34.0);
    QCOMPARE(form.RadiusOfStimulusEdit->Text(), QString("34"));
    QCOMPARE(form.State.StimulusXOffset, 0.0);
    QCOMPARE(form.State.StimulusYOffset, 30.0);
    QVERIFY(!form.State.StimulusStale);
}

void TestPagesMouse::insideThenOutsideEndsAsResize()
{
    OnStimulusPage(36, 0, 30);
    TNeuronModelMainForm& form = Form();
    Move(250, 220);
    Move(282, 220); // rim
    Move(340, 220); // outside: the rim's mode stays armed
    QVERIFY(form.StimulusResizeMode);
    Release(340, 220);
    QCOMPARE(form.State.RadiusOfStimulus, 90.0);
    QCOMPARE(form.State.StimulusXOffset, 0.0);

    // A release far beyond the image: the radius is held within its bar.
    Move(250, 220);
    Move(335, 220);
    Move(-600, 220);
    Release(-600, 220);
    QCOMPARE(form.RadiusOfStimulusTrackBar->Position(), 600);
    QCOMPARE(form.State.RadiusOfStimulus, 600.0);
}

void TestPagesMouse::smallStimulusCannotBeMoved()
{
    OnStimulusPage(8, 0, 0);
    TNeuronModelMainForm& form = Form();
    Move(250, 250); // its very centre is rim
    QVERIFY(!form.StimulusMoveMode);
    QVERIFY(form.StimulusResizeMode);
    QCOMPARE(form.OutputImage->cursor().shape(), Qt::SizeVerCursor);
    Move(253, 254);
    Release(253, 254);
    QCOMPARE(form.State.StimulusXOffset, 0.0);
    QCOMPARE(form.State.StimulusYOffset, 0.0);
    QCOMPARE(form.State.RadiusOfStimulus, 5.0);
}

void TestPagesMouse::moveDragStaysAMoveAcrossTheRim()
{
    OnStimulusPage(36, 0, 0);
    TNeuronModelMainForm& form = Form();
    Move(250, 250);
    Move(255, 250, true);
    QVERIFY(form.StimulusMoveDragging);
    Move(283, 250, true); // on the rim of the stimulus as it still stands
    QVERIFY(form.StimulusMoveMode);
    QVERIFY(!form.StimulusResizeMode);
    Move(300, 260, true); // and beyond
    Release(300, 260);
    QCOMPARE(form.State.StimulusXOffset, 50.0);
    QCOMPARE(form.State.StimulusYOffset, -10.0);
    QCOMPARE(form.State.RadiusOfStimulus, 36.0);
}

void TestPagesMouse::resizeDragStaysAResizeInside()
{
    OnStimulusPage(36, 0, 0);
    TNeuronModelMainForm& form = Form();
    Move(283, 250);
    Move(284, 250, true);
    QVERIFY(form.StimulusResizeDragging);
    Move(262, 250, true); // the inner zone no longer arms a move
    QVERIFY(form.StimulusResizeMode);
    QVERIFY(!form.StimulusMoveMode);
    QCOMPARE(form.OutputImage->cursor().shape(), Qt::SizeAllCursor);
    Release(262, 250);
    QCOMPARE(form.State.RadiusOfStimulus, 12.0);
    QCOMPARE(form.State.StimulusXOffset, 0.0);
}

void TestPagesMouse::previewIsDrawnOverTheReceptiveField()
{
    OnStimulusPage(20, 0, 0);
    TNeuronModelMainForm& form = Form();
    const QImage field = tessivo::ToQImage(form.Images->ReceptiveFieldImage);
    const QImage stimulus = tessivo::ToQImage(form.Images->StimulusImage);

    Move(250, 250);
    Move(150, 300, true);
    QImage shown = form.OutputImage->Picture();
    // A white disc of radius 20 under the pointer, the field elsewhere
    // (including the stimulus's own place, which the field shows unlit).
    QCOMPARE(shown.pixelColor(150, 300), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(165, 300), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(150, 281), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(150, 279), field.pixelColor(150, 279));
    QCOMPARE(shown.pixelColor(250, 250), field.pixelColor(250, 250));
    QCOMPARE(shown.pixelColor(175, 300), field.pixelColor(175, 300));
    // The model's images are untouched.
    QCOMPARE(tessivo::ToQImage(form.Images->ReceptiveFieldImage), field);
    QCOMPARE(tessivo::ToQImage(form.Images->StimulusImage), stimulus);
    Release(150, 300);

    // Resizing: a disc around the unchanged centre reaching the pointer.
    OnStimulusPage(20, 0, 0);
    Move(268, 250);
    Move(280, 250, true);
    shown = form.OutputImage->Picture();
    QCOMPARE(shown.pixelColor(250 + 25, 250), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(250 - 25, 250), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(250, 250 + 25), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(250 + 35, 250), field.pixelColor(250 + 35, 250));
}

void TestPagesMouse::moveBeyondTheImageGoesPastTheBars_data()
{
    QTest::addColumn<double>("xOffset");
    QTest::addColumn<double>("yOffset");
    QTest::addColumn<QPoint>("hover");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<double>("xAfter");
    QTest::addColumn<double>("yAfter");
    QTest::addColumn<int>("xBar");
    QTest::addColumn<int>("yBar");
    // A bar already at its end cannot move for a release past it: no change
    // handler runs, and the offset stays where the pointer put it.
    QTest::addRow("right, x bar at its end")
        << 250.0 << 0.0 << QPoint(500, 250) << QPoint(650, 250) << 400.0 << 0.0 << 250 << 0;
    QTest::addRow("above, y bar at its end")
        << 0.0 << 250.0 << QPoint(250, 0) << QPoint(250, -150) << 0.0 << 400.0 << 0 << 250;
    QTest::addRow("left, x bar at its end")
        << -250.0 << 0.0 << QPoint(0, 250) << QPoint(-100, 250) << -350.0 << 0.0 << -250 << 0;
    // A bar that does move takes the offset over at its end.
    QTest::addRow("right, x bar moves") << 0.0 << 0.0 << QPoint(250, 250) << QPoint(650, 250) << 250.0 << 0.0 << 250
                                        << 0;
}

void TestPagesMouse::moveBeyondTheImageGoesPastTheBars()
{
    QFETCH(double, xOffset);
    QFETCH(double, yOffset);
    QFETCH(QPoint, hover);
    QFETCH(QPoint, release);
    QFETCH(double, xAfter);
    QFETCH(double, yAfter);
    QFETCH(int, xBar);
    QFETCH(int, yBar);
    OnStimulusPage(36, xOffset, yOffset);
    TNeuronModelMainForm& form = Form();
    Move(hover.x(), hover.y());
    QVERIFY(form.StimulusMoveMode);
    Release(release.x(), release.y());
    QCOMPARE(form.State.StimulusXOffset, xAfter);
    QCOMPARE(form.State.StimulusYOffset, yAfter);
    QCOMPARE(form.StimulusXOffsetTrackBar->Position(), xBar);
    QCOMPARE(form.StimulusYOffsetTrackBar->Position(), yBar);
    // The fields show what the bars show.
    QCOMPARE(form.StimulusXOffsetEdit->Text(), QString::number(xBar));
    QCOMPARE(form.StimulusYOffsetEdit->Text(), QString::number(yBar));
    QVERIFY(!form.State.StimulusStale);
}

void TestPagesMouse::releaseOnAnotherPageRegeneratesTheStimulus()
{
    TNeuronModelMainForm& form = Form();
    UserPicksPage(form, PSTHPage);
    const QImage shown = form.OutputImage->Picture();
    QVERIFY(!form.State.PSTHStale);
    Release(10, 10);
    // The generators ran on their own: the PSTH output is blanked and due,
    // while the picture on show stays until the next switch.
    QVERIFY(form.State.PSTHStale);
    QVERIFY(!form.State.StimulusStale);
    QCOMPARE(form.PSTHStringGrid->Cell(0, 1), QString());
    QCOMPARE(form.PSTHStringGrid->Cell(1, 1024), QString());
    QCOMPARE(tessivo::ToQImage(form.Images->PSTHImage).pixelColor(35, 300), QColor(Qt::white));
    QCOMPARE(form.OutputImage->Picture(), shown);
    QCOMPARE(form.State.StimulusYOffset, 30.0);
}

void TestPagesMouse::realPointerEventsReachTheHandlers()
{
    OnStimulusPage(36, 0, 30);
    TNeuronModelMainForm& form = Form();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseMove(form.OutputImage, QPoint(250, 220));
    QTRY_COMPARE(form.OutputImage->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseClick(form.OutputImage, Qt::LeftButton, {}, QPoint(250, 220));
    QCOMPARE(form.State.StimulusXOffset, 0.0);
    QCOMPARE(form.State.StimulusYOffset, 30.0);
    QVERIFY(!form.State.StimulusStale);
    QVERIFY(!form.StimulusMoveMode);
}

QTEST_MAIN(TestPagesMouse)
#include "tst_pages_mouse.moc"
