// The picture sent straight to the X server: what the window shows, read back
// from Xvfb, is what the same presents leave in a plain buffer.
#include "platform/sdl/x_picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/sdl/present.h"
#include "platform/sdl/window_events.h"
#include "support/run_support.h"
#include "window/x_read_support.h"
#include "window/xvfb_support.h"

namespace {

// The presents' pixels in memory, as a window surface would hold them.
class BufferSink : public PictureSink {
 public:
  BufferSink(int w, int h, std::vector<uint32_t>& pixels) : w_(w), h_(h), pixels_(pixels) {
    pixels_.assign(static_cast<size_t>(w * h), 0x123456);
  }
  bool begin(int& width, int& height, bool& fresh) override {
    width = w_, height = h_, fresh = false;
    return true;
  }
  void clear_around(const Rect&) override { std::fill(pixels_.begin(), pixels_.end(), 0u); }
  Canvas open(const Rect& area) override {
    return Canvas{&pixels_[static_cast<size_t>(area.y * w_ + area.x)], w_, area};
  }
  void close(const Canvas&) override {}
  void end(bool) override {}

 private:
  int w_, h_;
  std::vector<uint32_t>& pixels_;
};

Screen noisy_screen() {
  Screen s;
  s.display_mode = DisplayMode::graphics;
  for (int i = 0; i < 256; ++i)
    s.palette[static_cast<size_t>(i)] =
        Rgb6{static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 7) % 64),
             static_cast<uint8_t>((i / 4) % 64)};
  std::mt19937 rng(11);
  for (uint8_t& p : s.pixels) p = static_cast<uint8_t>(rng() % 256);
  return s;
}

}  // namespace

TEST(XPicture, TheWindowShowsWhatTheSamePresentsDrawInMemory) {
  SKIP_WITHOUT("Xvfb");
  ScratchDir dir;
  Xvfb x(dir.path());
  ASSERT_FALSE(x.display.empty()) << read_file(dir / "xvfb.err");
  setenv("DISPLAY", x.display.c_str(), 1);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  constexpr int w = 1000, h = 800;  // a 1000x750 picture, bars above and below
  SDL_Window* window = SDL_CreateWindow("x picture", 0, 0, w, h, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  // Drawing before the window is on the screen would be lost.
  bool exposed = false;
  for (int i = 0; i < 200 && !exposed; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      exposed |= e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(exposed);

  for (const bool shared_memory : {true, false}) {
    SCOPED_TRACE(shared_memory ? "through shared memory" : "through the socket");
    bool shared = false;
    std::unique_ptr<PictureSink> sink = make_x_sink(window, shared_memory, &shared);
    ASSERT_NE(sink, nullptr) << "Xvfb's 24-bit visual should take the picture straight";
    EXPECT_EQ(shared, shared_memory);
    WindowEvents events(window);
    int handed = 0;
    const WindowEvents::Handler count = [&](const SDL_Event&) { ++handed; };
    const auto soon = [] { return WindowEvents::Steady::now() + std::chrono::milliseconds(50); };
    std::vector<uint32_t> expected;
    Presenter shown(std::move(sink)), reference(std::make_unique<BufferSink>(w, h, expected));
    Overlay overlay;
    shown.set_overlay(&overlay);
    reference.set_overlay(&overlay);
    Screen a = noisy_screen(), b = a;
    const auto both = [&](bool everything) {
      ASSERT_TRUE(shown.present(a, everything));
      ASSERT_TRUE(reference.present(b, everything));
    };
    both(true);  // many times the shared segment: written again while the frame goes
    overlay.show({"PAUSED"});
    both(false);
    for (Screen* s : {&a, &b})
      for (int i = 0; i < 300; ++i) {  // scattered changes, some under the box
        const int at = i * 4099 % 64000;
        s->pixels[static_cast<size_t>(at)] = static_cast<uint8_t>(i + shared_memory);
        s->touch(at / 320, at % 320, at % 320);
      }
    both(false);
    const std::vector<uint32_t> window_pixels = read_x_window(window, w, h);
    ASSERT_EQ(window_pixels.size(), expected.size());
    size_t differ = 0;
    for (size_t i = 0; i < expected.size(); ++i) differ += window_pixels[i] != expected[i];
    EXPECT_EQ(differ, 0u) << "of " << expected.size() << " pixels";
    EXPECT_EQ(window_pixels.front(), 0u);  // a bar

    // A change of some full rows: more than half the shared segment (128K
    // pixels), so its last strip asks for the completion.
    const auto change = [&](uint8_t mark) {
      for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < 320; ++col) a.pixels[static_cast<size_t>(row * 320 + col)] ^= mark;
        a.touch(row, 0, 319);
      }
    };
    // Each wait: a tick's (to a deadline come already, on the clock, looking
    // once) and one that sleeps on the connection until input.
    for (const bool tick : {true, false}) {
      SCOPED_TRACE(tick ? "a tick's wait" : "a wait for input");
      const auto wait = [&] {
        return tick ? events.wait(WindowEvents::Steady::now(), true, count)
                    : events.wait(WindowEvents::Steady::now() + std::chrono::seconds(20), false,
                                  count);
      };
      // The server's answers to the picture's own requests (its completion
      // events) are not input.
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
      handed = 0;
      change(1);
      ASSERT_TRUE(shown.present(a, false));
      events.note_written();
      if (shared) {
        ASSERT_TRUE(wait_for_x_socket(window));
      }
      EXPECT_FALSE(tick ? wait() : events.wait(soon(), false, count));
      EXPECT_EQ(handed, 0);

      // An event that comes just before a present is input after it, though
      // the present's write read it off the socket.
      ASSERT_TRUE(send_event_from_another_client(window));
      change(2);
      ASSERT_TRUE(shown.present(a, false));
      events.note_written();
      if (shared) {
        ASSERT_TRUE(wait_for_x_socket(window));
      }
      EXPECT_TRUE(wait());

      // So too after a frame too small to ask for the completion, when the
      // socket has nothing more to say.
      ASSERT_TRUE(send_event_from_another_client(window));
      a.pixels[3] ^= 1;
      a.touch(0, 3, 3);
      ASSERT_TRUE(shown.present(a, false));
      events.note_written();
      EXPECT_TRUE(wait());

      // An event behind the picture's completion on the socket is input all the same.
      change(4);
      ASSERT_TRUE(shown.present(a, false));
      events.note_written();
      if (shared) {
        ASSERT_TRUE(wait_for_x_socket(window));
      }
      ASSERT_TRUE(send_event_from_another_client(window));
      EXPECT_TRUE(wait());
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
}
