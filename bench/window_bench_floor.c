/* The floor under the window's figures: a program that only sleeps to each
   PC timer tick (65536/1193182 s) with an absolute clock_nanosleep. The
   window bench builds it with cc and runs it beside the game. */
#include <time.h>

int main(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  const long long start = t.tv_sec * 1000000000LL + t.tv_nsec;
  for (long long n = 1;; ++n) {
    const long long at = start + n * 65536000000000LL / 1193182LL;
    const struct timespec s = {at / 1000000000LL, at % 1000000000LL};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &s, 0);
  }
}
