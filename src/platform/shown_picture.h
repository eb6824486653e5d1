// What a backend last put on show, and when: whether anything the picture is
// made of changed since, whether the next show redraws it all, and when the
// display's refresh lets it show again.
#pragma once
#include <chrono>
#include <cstdint>

// The versions of what a picture is made of.
struct PictureVersions {
  uint64_t screen = 0;
  uint64_t gate_state = 0;  // paused, replaying, the pace
  uint64_t over = 0;        // the words over the picture
  uint64_t strip = 0;       // and under it
  bool operator==(const PictureVersions&) const = default;
};

class ShownPicture {
 public:
  using Clock = std::chrono::steady_clock;

  // Whether the picture made of `now` differs from the one on show.
  bool changed(const PictureVersions& now) const { return stale_ || now != shown_; }
  // Whether showing `now` redraws everything: the surface went stale, or the
  // gate's state changed (what stands over the picture comes and goes whole).
  bool whole_wanted(const PictureVersions& now) const {
    return stale_ || now.gate_state != shown_.gate_state;
  }
  // The surface was replaced, resized or exposed: all of it again.
  void mark_stale() { stale_ = true; }
  void note_shown(const PictureVersions& versions, Clock::time_point at) {
    shown_ = versions;
    stale_ = false;
    last_ = at;
  }

  // The display's refresh, the least time between two shows when faster.
  void set_refresh(Clock::duration refresh) { refresh_ = refresh; }
  bool refresh_due(Clock::time_point now) const { return now - last_ >= refresh_; }
  Clock::time_point next_refresh() const { return last_ + refresh_; }
  Clock::duration unshown_for(Clock::time_point now) const { return now - last_; }

 private:
  PictureVersions shown_;
  bool stale_ = true;  // nothing shown yet
  Clock::time_point last_{};
  Clock::duration refresh_{std::chrono::milliseconds(16)};
};
