// Where the presenter's scaled pixels go. Kept apart from the Screen, which
// the X headers would clash with.
#pragma once
#include "platform/sdl/scaler.h"

class PictureSink {
 public:
  virtual ~PictureSink() = default;
  // The window's size in pixels; false when nothing can be shown now. `fresh`
  // when what was shown before is gone (a new surface).
  virtual bool begin(int& width, int& height, bool& fresh) = 0;
  // Black around the picture.
  virtual void clear_around(const Rect& picture) = 0;
  // Room for `area`, or for its first rows only (the canvas says how many).
  virtual Canvas open(const Rect& area) = 0;
  // What was drawn into the canvas goes to the window.
  virtual void close(const Canvas& canvas) = 0;
  // The present is over: everything when `everything`, else what was closed.
  virtual void end(bool everything) = 0;
  // A poll of the display's socket may not tell what came since the last
  // present: XCB read what waited as it wrote, or the server's answer to it
  // is on its way (and would end a sleep on the socket at once).
  virtual bool hides_input() const { return true; }
};
