#include "ui/live/throttled_call.h"

#include <QTimer>

namespace tessivo::ui {

ThrottledCall::ThrottledCall(QObject* owner, int milliseconds, std::function<void()> call)
    : timer_(new QTimer(owner))
    , call_(std::move(call))
{
    timer_->setSingleShot(true);
    timer_->setInterval(milliseconds);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        if (waiting_)
            Run();
    });
}

ThrottledCall::~ThrottledCall()
{
    delete timer_;
}

void ThrottledCall::Request()
{
    if (timer_->isActive()) {
        waiting_ = true;
        return;
    }
    Run();
}

void ThrottledCall::Run()
{
    waiting_ = false;
    // Quiet for an interval from now; a request in it waits for its end.
    timer_->start();
    call_();
}

} // namespace tessivo::ui
