#pragma once
// One short sentence after each result the user asked for ("PSTH computed:
// peak 211 spikes per second at time 31"), shown on a line under the pages
// and sent to screen readers as a notification that appears, which they
// speak without the focus moving there.

#include <QLabel>
#include <QString>

namespace tessivo::ui {

class Announcer : public QLabel {
public:
    explicit Announcer(QWidget* parent);

    // Says the sentence once the handler that asked for it has finished;
    // of several asked for in one handler only the last is said, so one
    // action gives one sentence.
    void Say(const QString& sentence);
    // Says the sentence before the one the same handler says next (or
    // alone if none follows): what an action did before its result.
    void Lead(const QString& sentence);
    // What was said last (empty before the first sentence).
    QString Said() const { return said_; }

private:
    // One delivery at the next turn of the event loop, whatever was said
    // or led before it.
    void ScheduleDelivery();
    void Deliver();

    QString pending_;
    QString lead_;
    QString said_;
    bool scheduled_ = false;
};

} // namespace tessivo::ui
