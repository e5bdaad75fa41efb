// The window's own rules for a typed value, the averaging range's bounds and
// the range's order, run side by side with the session's functions that the
// page and the command line call, on the same cases: both must end alike.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "session/control_rules.h"
#include "ui/main/entry_controls.h"
#include "ui/main/main_form.h"

#include <QTest>

#include <memory>

using tessivo::ModelState;
using tessivo::ui::Entry;
using tessivo::ui::EntryMember;

Q_DECLARE_METATYPE(Entry)

namespace {

// The parameters and what the last computation derived (the bars' ranges
// follow from them), without the arrays.
std::unique_ptr<ModelState> CopyOf(const ModelState& state)
{
    auto copy = std::make_unique<ModelState>();
    copy->CopyParametersFrom(state);
    static_cast<tessivo::DerivedResults&>(*copy) = state;
    return copy;
}

} // namespace

class TestWindowSessionRules : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        UseOffscreenWithoutDisplay();
        qputenv("LC_ALL", "C");
    }

private slots:
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init() { fixture_.Begin(); }
    void cleanup() { fixture_.End(); }

    void typedValue_data();
    void typedValue();
    void averagingBounds_data();
    void averagingBounds();
    void rangeOrder_data();
    void rangeOrder();

private:
    void OpenComputedForm();
    EntryMember Member(Entry which) { return tessivo::ui::EntryMemberOf(*form_, which); }

    WindowFixture fixture_;
    std::unique_ptr<WatchingDialogs>& dialogs_ = fixture_.dialogs;
    std::unique_ptr<TNeuronModelMainForm>& form_ = fixture_.form;
};

void TestWindowSessionRules::OpenComputedForm()
{
    form_ = std::make_unique<TNeuronModelMainForm>();
    form_->DecimalSeparator = '.';
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_COMPARE(form_->StartupDone, 1);
    form_->ResetNeuronButtonClick(form_.get());
    form_->ResetStimulusButtonClick(form_.get());
    form_->ResetPSTHButtonClick(form_.get());
    form_->ResetCircularExperimentButtonClick(form_.get());
    QVERIFY(dialogs_->messages.isEmpty());
}

// ---------------------------------------------------------------- a typed value

void TestWindowSessionRules::typedValue_data()
{
    QTest::addColumn<Entry>("which");
    QTest::addColumn<int>("barBefore");
    QTest::addColumn<QString>("typed");

    // Period: scale 1, bar 0 to 15 (rule: bar, then the text).
    QTest::newRow("period off the grid, bar moves") << Entry::Parameter2 << 13 << "14.25";
    QTest::newRow("period off the grid, bar stays") << Entry::Parameter2 << 13 << "13.5";
    QTest::newRow("period at the top") << Entry::Parameter2 << 13 << "15";
    QTest::newRow("period at the bottom") << Entry::Parameter2 << 13 << "0";
    QTest::newRow("period above, bar moves") << Entry::Parameter2 << 13 << "40";
    QTest::newRow("period above, bar at its end") << Entry::Parameter2 << 15 << "40";
    // The field keeps every digit typed.
    QTest::newRow("period with 18 digits") << Entry::Parameter2 << 12 << "12.3456789012345678";
    QTest::newRow("spontaneous with 17 digits") << Entry::SpontaneousActivity << 30 << "30.000000000000004";
    // Scaled by 1000 (rule: the value, then the bar).
    QTest::newRow("time scale off the grid, bar moves") << Entry::TimeScale << 300 << "0.3333";
    QTest::newRow("time scale off the grid, bar stays") << Entry::TimeScale << 333 << "0.3335";
    QTest::newRow("time scale zero") << Entry::TimeScale << 1 << "0";
    QTest::newRow("time scale above, bar at its end") << Entry::TimeScale << 1000 << "2";
    QTest::newRow("time scale above, bar moves") << Entry::TimeScale << 300 << "2";
    QTest::newRow("decay off the grid") << Entry::ExponentialDecay << 50 << "0.0505";
    QTest::newRow("spontaneous off the grid") << Entry::SpontaneousActivity << 30 << "12.34";
    QTest::newRow("spontaneous on the grid") << Entry::SpontaneousActivity << 30 << "12";
    // The stimulus size takes its value from the text its bar writes.
    QTest::newRow("size off the grid") << Entry::RadiusOfStimulus << 36 << "12.5";
    QTest::newRow("size, bar stays") << Entry::RadiusOfStimulus << 12 << "12.5";
    QTest::newRow("y offset below zero") << Entry::StimulusYOffset << 30 << "-0.25";
    QTest::newRow("x offset off the grid") << Entry::StimulusXOffset << 0 << "3.7";
    // The averaging range's ends: integers.
    QTest::newRow("begin inside") << Entry::PSTHBegin << 0 << "5";
    QTest::newRow("begin above") << Entry::PSTHBegin << 0 << "5000";
    // No whole number: the conversion fails on Enter, and leaving the field
    // reads the start-up default (0 for the begin, 30 for the end).
    QTest::newRow("begin with a fraction, bar would move") << Entry::PSTHBegin << 0 << "2.5";
    QTest::newRow("begin with a fraction, bar away from the default") << Entry::PSTHBegin << 7 << "7.5";
    QTest::newRow("end with a fraction, bar moves") << Entry::PSTHEnd << 10 << "12.5";
    QTest::newRow("end with a fraction, bar stays") << Entry::PSTHEnd << 12 << "12.5";
    QTest::newRow("end above, bar moves") << Entry::PSTHEnd << 10 << "5000";
}

// Enter, then the focus elsewhere, in the window; SetFromField on the state
// as it stood before the typing, in the session.
void TestWindowSessionRules::typedValue()
{
    QFETCH(Entry, which);
    QFETCH(int, barBefore);
    QFETCH(QString, typed);

    OpenComputedForm();
    const EntryMember m = Member(which);
    m.bar->SetPosition(barBefore);
    QCOMPARE(m.bar->Position(), barBefore);
    form_->NeuronPageControl->SetActivePage(m.edit->parentWidget());
    m.edit->setFocus();
    QTRY_VERIFY(m.edit->hasFocus());

    const std::unique_ptr<ModelState> session = CopyOf(form_->State);
    const tessivo::session::SetOutcome outcome =
        tessivo::session::SetFromField(*m.parameter, *session, true, typed.toDouble());

    // The text as a paste would put it; the keys each field lets through
    // are tested with the entry controls.
    m.edit->SetText(typed);
    QTest::keyClick(m.edit, Qt::Key_Return);
    m.bar->setFocus();
    QTRY_VERIFY(m.bar->hasFocus() || !dialogs_->messages.isEmpty());

    const double windowValue = m.IsInteger() ? double(*m.integerValue) : *m.value;
    const bool sameValue = windowValue == outcome.stored;
    const bool samePosition = m.bar->Position() == outcome.position;
    // A refusal says the range; the window may have said a conversion error
    // on Enter before it. A text with no whole number that is not refused:
    // the window's conversion error, as the session words it.
    const QString said = QString::fromStdString(outcome.message);
    const bool windowRefused = !dialogs_->messages.filter(QStringLiteral("Please enter value from")).isEmpty();
    const bool sameRefusal =
        outcome.refused == windowRefused && (!outcome.refused || dialogs_->messages.contains(said));
    const bool sameConversion = !outcome.notConverted || outcome.refused || dialogs_->messages.contains(said);
    const bool agree = sameValue && samePosition && sameRefusal && sameConversion;
    QVERIFY2(agree, qPrintable(QStringLiteral("window %1 at %2 (%3), session %4 at %5 (%6)")
                                   .arg(windowValue, 0, 'g', 17)
                                   .arg(m.bar->Position())
                                   .arg(dialogs_->messages.join('|'))
                                   .arg(outcome.stored, 0, 'g', 17)
                                   .arg(outcome.position)
                                   .arg(said)));
}

// ---------------------------------------------------------------- the averaging range's bounds

void TestWindowSessionRules::averagingBounds_data()
{
    // Each end as a value and as the bar's position (they disagree after a
    // file put a value beyond the bar's range), and the switch-off bin of
    // the computation that follows.
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("beginBar");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("endBar");
    QTest::addColumn<int>("offBin");

    QTest::newRow("both inside") << 5 << 5 << 10 << 10 << 116;
    QTest::newRow("end pulled in") << 5 << 5 << 30 << 30 << 13;
    QTest::newRow("both pulled in") << 20 << 20 << 30 << 30 << 13;
    QTest::newRow("both to zero") << 20 << 20 << 30 << 30 << 0;
    // A value its bar cannot show stays while the bar stays.
    QTest::newRow("end beyond its bar, bar stays") << 5 << 5 << 200 << 100 << 150;
    QTest::newRow("end beyond its bar, bar pulled in") << 5 << 5 << 200 << 100 << 13;
    QTest::newRow("begin below its bar") << -5 << 0 << 10 << 10 << 50;
    QTest::newRow("bound below zero") << 5 << 5 << 10 << 10 << -3;
}

void TestWindowSessionRules::averagingBounds()
{
    QFETCH(int, begin);
    QFETCH(int, beginBar);
    QFETCH(int, end);
    QFETCH(int, endBar);
    QFETCH(int, offBin);

    OpenComputedForm();
    form_->PSTHbeginTrackBar->SetMax(100);
    form_->PSTHendTrackBar->SetMax(100);
    form_->PSTHbeginTrackBar->SetPosition(beginBar);
    form_->PSTHendTrackBar->SetPosition(endBar);
    form_->State.PSTHBegin = begin;
    form_->State.PSTHEnd = end;
    form_->State.StimulusOffBin = offBin;

    const std::unique_ptr<ModelState> copy = CopyOf(form_->State);
    const ModelState& session = *copy;
    tessivo::session::BoundAveragingRange(*copy, offBin, beginBar, endBar);
    form_->SetAveragingRangeBounds(offBin);

    QVERIFY2(form_->State.PSTHBegin == session.PSTHBegin && form_->State.PSTHEnd == session.PSTHEnd,
             qPrintable(QStringLiteral("window %1..%2, session %3..%4")
                            .arg(form_->State.PSTHBegin)
                            .arg(form_->State.PSTHEnd)
                            .arg(session.PSTHBegin)
                            .arg(session.PSTHEnd)));
}

// ---------------------------------------------------------------- the range's order before a run

void TestWindowSessionRules::rangeOrder_data()
{
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("beginBar");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("endBar");

    QTest::newRow("in order") << 2 << 2 << 10 << 10;
    QTest::newRow("reversed") << 10 << 10 << 2 << 2;
    QTest::newRow("equal") << 7 << 7 << 7 << 7;
    // The bars decide, not the values (which a file may put beyond them).
    QTest::newRow("reversed, end below its bar") << 10 << 10 << -5 << 0;
    QTest::newRow("values reversed, bars in order") << 10 << 2 << 5 << 5;
    QTest::newRow("values in order, bars reversed") << 2 << 10 << 5 << 5;
}

// Run clicked, then Stop: the order is taken before the first step.
void TestWindowSessionRules::rangeOrder()
{
    QFETCH(int, begin);
    QFETCH(int, beginBar);
    QFETCH(int, end);
    QFETCH(int, endBar);

    OpenComputedForm();
    QVERIFY(form_->State.StimulusOffBin >= 10);
    form_->PSTHbeginTrackBar->SetPosition(beginBar);
    form_->PSTHendTrackBar->SetPosition(endBar);
    form_->State.PSTHBegin = begin;
    form_->State.PSTHEnd = end;

    const std::unique_ptr<ModelState> copy = CopyOf(form_->State);
    const ModelState& session = *copy;
    tessivo::session::OrderAveragingRange(*copy, form_->PSTHbeginTrackBar->Position(),
                                          form_->PSTHendTrackBar->Position());
    form_->CircularStimulusOfVariableRadiusExperimentButtonClick(form_.get());
    const int windowBegin = form_->State.PSTHBegin;
    const int windowEnd = form_->State.PSTHEnd;
    form_->StopCircularStimulusOfVariableRadiusExperimentButtonClick(form_.get());
    QTRY_VERIFY(!form_->ExperimentRunning);

    QVERIFY2(windowBegin == session.PSTHBegin && windowEnd == session.PSTHEnd,
             qPrintable(QStringLiteral("window %1..%2, session %3..%4")
                            .arg(windowBegin)
                            .arg(windowEnd)
                            .arg(session.PSTHBegin)
                            .arg(session.PSTHEnd)));
}

QTEST_MAIN(TestWindowSessionRules)
#include "tst_window_session_rules.moc"
