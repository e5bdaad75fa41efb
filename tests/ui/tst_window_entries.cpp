// The window's entry table, walked row by row: every row builds an entry
// that edits its parameter of the model's table (names, caption, page,
// range and ticks as that table gives them), and every handler bound from
// the row acts on that parameter and no other.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "base/same_bits.h"
#include "model/parameters.h"
#include "ui/main/entry_controls.h"
#include "ui/main/main_form.h"

#include <QLabel>
#include <QTest>

#include <memory>
#include <set>

using tessivo::ModelParameters;
using tessivo::Parameter;
using tessivo::ui::Entry;
using tessivo::ui::EntryMember;
using tessivo::ui::Recompute;
using tessivo::ui::WindowEntries;
using tessivo::ui::WindowEntry;

namespace {

// The parameters whose value differs between two sets.
std::set<const Parameter*> Changed(const ModelParameters& before, const ModelParameters& after)
{
    std::set<const Parameter*> changed;
    for (const Parameter& p : tessivo::Parameters()) {
        const double a = p.ValueIn(before);
        const double b = p.ValueIn(after);
        if (!tessivo::SameBits(a, b))
            changed.insert(&p);
    }
    return changed;
}

} // namespace

class TestWindowEntries : public QObject {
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

    void everyBarOfTheModelHasOneEntry();
    void everyRowBuildsItsEntry();
    void everyRowsHandlersActOnItsParameter();

private:
    WindowFixture fixture_;
};

// A parameter with a track bar in the model's table is one the window lets
// the user edit: each has exactly one row, and no row edits another.
void TestWindowEntries::everyBarOfTheModelHasOneEntry()
{
    std::multiset<const Parameter*> edited;
    for (const WindowEntry& row : WindowEntries())
        edited.insert(&row.Edits());
    for (const Parameter& p : tessivo::Parameters())
        QVERIFY2(edited.count(&p) == (p.HasTrackBar() ? 1u : 0u), p.key);
    QCOMPARE(edited.size(), WindowEntries().size());
}

void TestWindowEntries::everyRowBuildsItsEntry()
{
    fixture_.form = std::make_unique<TNeuronModelMainForm>();
    TNeuronModelMainForm& f = *fixture_.form;
    const std::vector<EntryMember> members = tessivo::ui::EntryMembers(f);
    QCOMPARE(members.size(), WindowEntries().size());
    for (size_t i = 0; i < WindowEntries().size(); ++i) {
        const WindowEntry& row = WindowEntries()[i];
        const EntryMember& m = members[i];
        const Parameter& p = row.Edits();
        const QByteArray stem(row.stem);
        const char* name = row.stem;
        QCOMPARE(int(m.which), int(i));
        QVERIFY2(m.parameter == &p, name);
        QVERIFY2((m.value != nullptr) == !p.IsInteger() && (m.integerValue != nullptr) == p.IsInteger(), name);

        // Field and caption on the row's page, named after the stem.
        QWidget* page = f.*(row.page);
        QCOMPARE(m.edit->parentWidget(), page);
        QCOMPARE(m.bar->parentWidget(), page);
        QCOMPARE(m.edit->objectName(), QString(stem + (row.IsLabeledEdit() ? "LabeledEdit" : "Edit")));
        QCOMPARE(m.bar->objectName(), QString(stem + "TrackBar"));
        const auto* caption = f.findChild<QLabel*>(m.edit->objectName() + "_Label");
        QVERIFY2(caption, name);
        QCOMPARE(caption->parentWidget(), page);
        QCOMPARE(caption->text(), QString(row.startupCaption ? row.startupCaption : row.caption));
        QCOMPARE(m.edit->x(), row.place.editX);
        QCOMPARE(m.edit->y(), row.place.editY);
        QCOMPARE(m.edit->width(), row.place.editWidth);
        QCOMPARE(m.bar->y(), row.place.barY);
        QCOMPARE(caption->y(), row.place.labelY);
        QCOMPARE(m.edit->isEnabled(), !row.readOnly);
        QCOMPARE(m.bar->isEnabled(), !row.readOnly);

        // The bar as the parameter's row sets it up.
        QCOMPARE(m.bar->Min(), p.BarMinimum());
        QCOMPARE(m.bar->Max(), p.BarMaximum());
        QCOMPARE(m.bar->Frequency(), p.tickFrequency);

        // The window's named members hold the controls built.
        if (row.members.label)
            QCOMPARE(f.*(row.members.label), caption);
        if (row.members.edit)
            QCOMPARE(f.*(row.members.edit), m.edit);
        if (row.members.labeledEdit)
            QCOMPARE(static_cast<tessivo::tk::Edit*>(f.*(row.members.labeledEdit)), m.edit);
        if (row.members.bar)
            QCOMPARE(f.*(row.members.bar), m.bar);
    }
}

// Each handler is bound, and the one bound is the row's: a bar moved by
// one position changes its own parameter and field only; entering the
// field keeps its own value; a release runs the row's computation, and a
// bar whose release computes nothing has no handler for it.
void TestWindowEntries::everyRowsHandlersActOnItsParameter()
{
    QVERIFY(fixture_.Start());
    TNeuronModelMainForm& f = *fixture_.form;
    f.DecimalSeparator = '.';
    for (size_t i = 0; i < WindowEntries().size(); ++i) {
        const WindowEntry& row = WindowEntries()[i];
        const EntryMember m = tessivo::ui::EntryMemberOf(f, Entry(int(i)));
        const Parameter& p = row.Edits();
        const char* name = row.stem;
        QVERIFY2(m.edit->OnEnter && m.edit->OnExit && m.edit->OnKeyDown && m.bar->OnChange, name);
        QCOMPARE(bool(m.bar->OnMouseUp), row.behaviour.onMouseUp != Recompute::Nothing);

        // The change handler.
        const ModelParameters before = f.State;
        const int to = m.bar->Position() < m.bar->Max() ? m.bar->Position() + 1 : m.bar->Position() - 1;
        m.bar->SetPosition(to);
        const double expected = double(to) / p.scale;
        QCOMPARE(p.ValueIn(f.State), expected);
        QCOMPARE(m.edit->Text(), f.DecimalText(expected));
        const auto changed = Changed(before, f.State);
        QVERIFY2(changed.size() == 1 && *changed.begin() == &p, name);

        // The focus handler copies the row's value.
        m.edit->OnEnter(m.edit);
        const double copy = p.IsInteger() ? f.EntryCopiesOnEnter.integer[i] : f.EntryCopiesOnEnter.value[i];
        QCOMPARE(copy, expected);

        // The release handler.
        if (m.bar->OnMouseUp) {
            MarkAllStale(f.State);
            m.bar->OnMouseUp(m.bar, Qt::LeftButton, Qt::NoModifier, 0, 0);
            QCOMPARE(WhatRan(f.State), row.behaviour.onMouseUp);
        }
    }
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

QTEST_MAIN(TestWindowEntries)
#include "tst_window_entries.moc"
