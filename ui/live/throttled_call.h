#pragma once
// The live window changes many times a second while the user drags; a
// screen reader that spoke each change would never catch up. ThrottledCall
// keeps the texts it is given (and the events they send) to a few a second.

#include <functional>

class QObject;
class QTimer;

namespace tessivo::ui {

// Runs `call` at once when asked, then at most once per `milliseconds`:
// a request inside that time is kept and run when it ends (once, however
// many came), so the last state is always the one said.
class ThrottledCall {
public:
    ThrottledCall(QObject* owner, int milliseconds, std::function<void()> call);
    ~ThrottledCall();
    ThrottledCall(const ThrottledCall&) = delete;
    ThrottledCall& operator=(const ThrottledCall&) = delete;
    void Request();
    // Whether a request waits for the interval to end.
    bool Waiting() const { return waiting_; }

private:
    void Run();

    QTimer* timer_;
    std::function<void()> call_;
    bool waiting_ = false;
};

} // namespace tessivo::ui
