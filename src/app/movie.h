// A headless run as an animated GIF (giflib): the 320x200 picture at every tick boundary,
// a new frame only where the picture changed, and delays in hundredths that follow the PC
// timer's pace (the rounded time of each change since the start, so rounding never adds up).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/screen.h"
#include "platform/session/headless.h"

// Hundredths of a second from the start of a clip to `ticks` ticks later, rounded.
uint64_t movie_hundredths(uint64_t ticks);

struct MovieOptions {
  std::string path;
  uint64_t from = 0;  // the first tick of the clip
  // The tick it ends at; by default the end of the run, or two seconds after
  // the picture last changed when that comes first.
  std::optional<uint64_t> to;
  int scale = 1;  // each pixel becomes scale x scale
};

class MovieWriter : public TickWatcher {
 public:
  MovieWriter();
  ~MovieWriter() override;
  MovieWriter(const MovieWriter&) = delete;
  MovieWriter& operator=(const MovieWriter&) = delete;

  // Creates the file. False, with a one-line reason, when it cannot be written.
  bool open(const MovieOptions& options, std::string& error);
  // The picture as it stands when the clock reaches `tick`; ticks only go up.
  void tick_reached(uint64_t tick, const Screen& picture) override;
  // Ends the clip here if it has not ended; says on stderr when it failed.
  void run_ended(uint64_t tick) override;
  // Ends the clip at `tick`: the last picture lasts until then. False, with a
  // one-line reason, when there is no clip (the file is then removed).
  bool finish(uint64_t tick, std::string& error);
  // Closes and removes the file: the run is not going to happen.
  void abandon();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
