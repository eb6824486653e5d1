/* The floor under the window's figures: a program that only sleeps to each
   PC timer tick (65536/1193182 s) with an absolute clock_nanosleep. With the
   argument "socket" it sleeps in ppoll on a socket instead, to the same
   deadlines, as the window's quiet tick does on its X connection: the floor
   of a tick that can also wake for input. The window bench builds it with cc
   and runs both beside the game. */
#define _GNU_SOURCE
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char** argv) {
  const int on_socket = argc > 1 && strcmp(argv[1], "socket") == 0;
  int ends[2] = {-1, -1};
  if (on_socket && socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 1;
  const long long start = now_ns();
  for (long long n = 1;; ++n) {
    const long long at = start + n * 65536000000000LL / 1193182LL;
    if (on_socket) {
      long long left = at - now_ns();
      if (left < 0) left = 0;
      const struct timespec span = {left / 1000000000LL, left % 1000000000LL};
      struct pollfd p = {ends[0], POLLIN, 0};
      ppoll(&p, 1, &span, 0);
    } else {
      const struct timespec s = {at / 1000000000LL, at % 1000000000LL};
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &s, 0);
    }
  }
}
