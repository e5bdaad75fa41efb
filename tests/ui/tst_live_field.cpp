// The live response window's field picture: the stimulus moved and resized
// by keys and by the mouse exactly as on the main window's Stimulus page.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "base/decimal_text.h"
#include "model/psth.h"
#include "model/simulation.h"
#include "paint/qt_canvas.h"
#include "ui/live/live_field_view.h"
#include "ui/live/live_response_window.h"
#include "ui/live/live_window_place.h"
#include "ui/sound/spike_sound.h"
#include "ui/toolkit/window_geometry.h"
#include "paint/qt_canvas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyleOptionSlider>

#include <cstring>
#include <vector>

using tessivo::ui::LiveResponseWindow;

namespace {

enum Page { ReceptiveFieldPage = 0, StimulusPage = 1, ExperimentPage = 2, PSTHPage = 3, AboutPage = 4 };

} // namespace

class TestLiveField : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init()
    {
        fixture_.Begin();
        QVERIFY(fixture_.Start());
    }
    void cleanup() { fixture_.End(); }

    void fieldKeysStepTheStimulus_data();
    void fieldKeysStepTheStimulus();
    void fieldDragsAsTheStimulusPage_data();
    void fieldDragsAsTheStimulusPage();

private:
    TNeuronModelMainForm& Form() { return *fixture_.form; }
    LiveResponseWindow& OpenLive()
    {
        Form().MenuLiveResponse->trigger();
        return *Form().LiveResponse;
    }

    WindowFixture fixture_;
};

// A drag of the stimulus on the live window's field picture changes the
// parameters exactly as the same drag on the Stimulus page's output image,
// whatever page the main window shows; while it lasts the picture shows
// the preview.
void TestLiveField::fieldKeysStepTheStimulus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QList<double>>("after"); // x offset, y offset, radius

    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    // From the default spot: offsets 0 and 30, radius 36.
    QTest::addRow("right") << int(Qt::Key_Right) << none << 1 << QList<double>{1, 30, 36};
    QTest::addRow("left by 10") << int(Qt::Key_Left) << shift << 1 << QList<double>{-10, 30, 36};
    QTest::addRow("up") << int(Qt::Key_Up) << none << 2 << QList<double>{0, 32, 36};
    QTest::addRow("down by 10") << int(Qt::Key_Down) << shift << 1 << QList<double>{0, 20, 36};
    QTest::addRow("plus") << int(Qt::Key_Plus) << none << 1 << QList<double>{0, 30, 37};
    QTest::addRow("equals key grows too") << int(Qt::Key_Equal) << none << 1 << QList<double>{0, 30, 37};
    QTest::addRow("minus by 10") << int(Qt::Key_Minus) << shift << 1 << QList<double>{0, 30, 26};
    QTest::addRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << 3 << QList<double>{0, 30, 33};
    QTest::addRow("held at the edge") << int(Qt::Key_Left) << shift << 30 << QList<double>{-250, 30, 36};
    QTest::addRow("radius held at 0") << int(Qt::Key_Minus) << shift << 5 << QList<double>{0, 30, 0};
    QTest::addRow("other keys do nothing") << int(Qt::Key_A) << none << 1 << QList<double>{0, 30, 36};
}

// With the focus on the live field, the keys step the stimulus as on the
// browser page, through the main window's track bars (which hold the
// range), and compute it; the field's description says the new place at
// once.
void TestLiveField::fieldKeysStepTheStimulus()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(QList<double>, after);
    TNeuronModelMainForm& form = Form();
    LiveResponseWindow& live = OpenLive();
    QVERIFY(QTest::qWaitForWindowExposed(&live));
    tessivo::ui::FieldView* field = live.FieldPicture;
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    const QString before = field->accessibleDescription();
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const tessivo::ModelState& s = form.State;
    QCOMPARE((QList<double>{s.StimulusXOffset, s.StimulusYOffset, s.RadiusOfStimulus}), after);
    QCOMPARE(form.StimulusXOffsetTrackBar->Position(), int(after[0]));
    QCOMPARE(form.StimulusYOffsetTrackBar->Position(), int(after[1]));
    QCOMPARE(form.RadiusOfStimulusTrackBar->Position(), int(after[2]));
    QVERIFY(!form.State.StimulusStale);
    const bool moved = after != QList<double>{0, 30, 36};
    QCOMPARE(field->accessibleDescription() != before, moved);
    if (moved)
        QVERIFY2(field->accessibleDescription().contains(QString::number(int(after[2]))),
                 qPrintable(field->accessibleDescription()));
}

void TestLiveField::fieldDragsAsTheStimulusPage_data()
{
    QTest::addColumn<QList<QPoint>>("path"); // first: hovered; then dragged with the left button
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("mainPage");
    // The default spot: centre (250, 220), radius 36, rim from 26 out.
    QTest::addRow("move") << QList<QPoint>{{250, 220}, {260, 215}, {300, 180}} << QPoint(300, 180) << int(PSTHPage);
    QTest::addRow("move past the edge") << QList<QPoint>{{245, 225}, {100, 400}, {2, 497}} << QPoint(0, 499)
                                        << int(StimulusPage);
    QTest::addRow("resize from the rim") << QList<QPoint>{{280, 220}, {290, 230}, {330, 260}} << QPoint(330, 260)
                                         << int(ReceptiveFieldPage);
    QTest::addRow("resize drag ending inside stays a resize")
        << QList<QPoint>{{250, 250}, {250, 240}, {250, 225}} << QPoint(250, 225) << int(ExperimentPage);
    QTest::addRow("move drag crossing the rim stays a move")
        << QList<QPoint>{{255, 220}, {270, 220}, {320, 220}} << QPoint(320, 220) << int(StimulusPage);
    QTest::addRow("click inside") << QList<QPoint>{{240, 210}} << QPoint(240, 210) << int(AboutPage);
    QTest::addRow("hover on the rim, click outside")
        << QList<QPoint>{{250, 250}} << QPoint(250, 300) << int(StimulusPage);
}

void TestLiveField::fieldDragsAsTheStimulusPage()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(QPoint, release);
    QFETCH(int, mainPage);
    TNeuronModelMainForm& form = Form();
    struct Result {
        double x, y, radius;
        int xBar, yBar, radiusBar;
        bool operator==(const Result& o) const
        {
            return x == o.x && y == o.y && radius == o.radius && xBar == o.xBar && yBar == o.yBar
                   && radiusBar == o.radiusBar;
        }
    };
    auto result = [&] {
        const tessivo::ModelState& s = form.State;
        return Result{s.StimulusXOffset,
                      s.StimulusYOffset,
                      s.RadiusOfStimulus,
                      form.StimulusXOffsetTrackBar->Position(),
                      form.StimulusYOffsetTrackBar->Position(),
                      form.RadiusOfStimulusTrackBar->Position()};
    };

    // On the Stimulus page's output image.
    form.NeuronPageControl->setCurrentIndex(StimulusPage);
    form.OutputImageMouseMove(form.OutputImage, Qt::NoButton, {}, path[0].x(), path[0].y());
    for (int i = 1; i < path.size(); ++i)
        form.OutputImageMouseMove(form.OutputImage, Qt::LeftButton, {}, path[i].x(), path[i].y());
    form.OutputImageMouseUp(form.OutputImage, Qt::LeftButton, {}, release.x(), release.y());
    const Result onPage = result();

    // The same in the live window, from the start again.
    form.ResetStimulusButton->click();
    form.NeuronPageControl->setCurrentIndex(mainPage);
    const QImage mainPicture = form.OutputImage->Picture().copy();
    LiveResponseWindow& live = OpenLive();
    live.resize(1400, 800); // a model pixel at least a screen pixel wide
    QVERIFY(QTest::qWaitForWindowExposed(&live));
    tessivo::ui::FieldView* field = live.FieldPicture;
    QTRY_VERIFY(field->PictureArea().width() >= 500);
    auto at = [&](QPoint model) {
        const QPoint w = field->WidgetPointOf(model);
        if (field->ModelPixelAt(w) != model)
            qFatal("a widget point not over its model pixel");
        return w;
    };
    // Hovering (QTest moves the pointer without a button by moving the
    // cursor, which draws no event off screen).
    QMouseEvent hover(QEvent::MouseMove, at(path[0]), field->mapToGlobal(at(path[0])), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(field, &hover);
    QTest::mousePress(field, Qt::LeftButton, {}, at(path[0]));
    for (int i = 1; i < path.size(); ++i) {
        QTest::mouseMove(field, at(path[i]));
        if (form.StimulusMoveDragging) {
            // The preview: a white disc under the pointer, over the field.
            live.Frame();
            QCOMPARE(field->Picture().pixelColor(path[i]), QColor(Qt::white));
        }
    }
    if (mainPage != StimulusPage)
        QCOMPARE(form.OutputImage->Picture(), mainPicture); // no preview on another page's picture
    QTest::mouseRelease(field, Qt::LeftButton, {}, at(release));
    const Result inLive = result();
    QVERIFY2(inLive == onPage, qPrintable(QString("live %1,%2 r%3 bars %4,%5,%6; page %7,%8 r%9 bars %10,%11,%12")
                                              .arg(inLive.x)
                                              .arg(inLive.y)
                                              .arg(inLive.radius)
                                              .arg(inLive.xBar)
                                              .arg(inLive.yBar)
                                              .arg(inLive.radiusBar)
                                              .arg(onPage.x)
                                              .arg(onPage.y)
                                              .arg(onPage.radius)
                                              .arg(onPage.xBar)
                                              .arg(onPage.yBar)
                                              .arg(onPage.radiusBar)));
    QVERIFY(!form.StimulusMoveMode && !form.StimulusResizeMode);
    // Afterwards the picture is the stimulus as computed.
    live.Frame();
    QCOMPARE(field->Picture(), tessivo::ToQImage(form.Images->StimulusImage));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

QTEST_MAIN(TestLiveField)
#include "tst_live_field.moc"
