// How long to wait before trying again after a failure: 1 s after the first, doubling up to
// 5 minutes, back to 1 s after a success. Every retry of something fetched from outside (ad
// loads, feed pictures) waits by one of these, so a dead server is never hammered.
#pragma once

namespace platform {

class RetryBackoff {
  public:
    explicit RetryBackoff(double firstSeconds = 1.0, double maxSeconds = 300.0)
        : first_(firstSeconds), max_(maxSeconds) {}

    // A failure happened: the wait before the next try (1, 2, 4, ... capped at the maximum).
    double failed() {
        current_ = current_ <= 0 ? first_ : (current_ * 2 > max_ ? max_ : current_ * 2);
        return current_;
    }
    // A try succeeded: the next failure waits the first delay again.
    void succeeded() { current_ = 0; }
    // The wait the last failure asked for; 0 after a success or before any failure.
    double current() const { return current_; }

  private:
    double first_;
    double max_;
    double current_ = 0;
};

}  // namespace platform
