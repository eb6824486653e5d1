#include "platform/quit_signals.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Handler = void (*)(int);

Handler handler_of(int signal) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

volatile std::sig_atomic_t before_came = 0;
void before(int) {
  before_came = 1;
}

}  // namespace

// Each signal that asks to leave is noted and the program goes on; once it
// goes, the handlers from before are back.
TEST(QuitSignals, NotedWhileHeldAndTheOldHandlersBackAfter) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const Handler old = std::signal(signal, before);
    const Handler old_pipe = std::signal(SIGPIPE, before);
    {
      const QuitSignals held;
      EXPECT_FALSE(QuitSignals::pending());
      std::raise(signal);
      EXPECT_TRUE(QuitSignals::pending());
      EXPECT_TRUE(QuitSignals::take());
      EXPECT_FALSE(QuitSignals::pending()) << "taken";
      EXPECT_FALSE(QuitSignals::take());
      EXPECT_EQ(handler_of(SIGPIPE), SIG_IGN) << "a write to a display gone fails instead";
      std::raise(SIGPIPE);
    }
    EXPECT_EQ(handler_of(signal), &before);
    EXPECT_EQ(handler_of(SIGPIPE), &before);
    EXPECT_EQ(before_came, 0);
    std::raise(signal);
    EXPECT_EQ(before_came, 1);
    EXPECT_FALSE(QuitSignals::pending());
    before_came = 0;
    std::signal(signal, old);
    std::signal(SIGPIPE, old_pipe);
  }
}
