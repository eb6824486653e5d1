#include "platform/sdl/x_picture.h"

#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/sdl/x_requests.h"

// Xlib's extension interface, for the completion event; its min and max are
// macros.
#include <X11/Xlibint.h>
#undef min
#undef max

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A canvas at most this many pixels: a whole frame goes in strips, so no
// buffer the size of the window is ever held.
constexpr int canvas_pixels = 32 * 1024;
// The shared segment holds four canvases: a frame of play is some thousands
// of pixels, so one in a dozen or so asks for the completion that lets the
// segment start over, and each such tick costs two calls more.
constexpr size_t segment_pixels = 4 * canvas_pixels;

// Strips written where the server reads them, so no pixel goes through the
// socket. What a strip holds stays untouched until the server has drawn it:
// frames follow one another in the segment, and the frame that leaves it half
// full or more asks with its last strip for the extension's completion event,
// which comes in while the program sleeps and is read with the next look for
// input; the segment is written from its start again only once it is in. So
// a small frame brings the socket nothing to read. A frame's puts go out
// in one send of their own (x_requests.h), which reads nothing either.
class SharedStrips {
 public:
  // Null when the server cannot read this program's memory (another
  // machine, no MIT-SHM, or it refused).
  static std::unique_ptr<SharedStrips> attach(Display* display, size_t pixels) {
    xcb_connection_t* c = XGetXCBConnection(display);
    const char* name = XDisplayString(display);
    const bool local = name != nullptr && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
    if (!local) return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (shm == nullptr || shm->present == 0) return nullptr;
    const int id = shmget(IPC_PRIVATE, pixels * sizeof(uint32_t), IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* memory = shmat(id, nullptr, 0);
    if (reinterpret_cast<intptr_t>(memory) == -1) {  // shmat's failure
      shmctl(id, IPC_RMID, nullptr);
      return nullptr;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<uint32_t>(id), 1));
    // Gone once both sides let go, however this program ends.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
      std::free(error);
      shmdt(memory);
      return nullptr;
    }
    return std::unique_ptr<SharedStrips>(
        new SharedStrips(display, segment, *shm, static_cast<uint32_t*>(memory), pixels));
  }
  ~SharedStrips() {
    XESetWireToEvent(display_, completion_, previous_);
    listening_ = nullptr;
    // The server keeps its own mapping until it has detached.
    xcb_shm_detach(connection_, segment_);
    shmdt(base_);
  }
  SharedStrips(const SharedStrips&) = delete;
  SharedStrips& operator=(const SharedStrips&) = delete;

  size_t capacity() const { return capacity_; }
  bool holds(const uint32_t* pixels) const { return pixels >= base_ && pixels < base_ + capacity_; }

  // Room for a strip of `pixels` (at most the capacity), after the strips
  // put before it, or at the start again once they are drawn.
  uint32_t* room(size_t pixels) {
    if (start_over_ || used_ + pixels > capacity_) settle();
    return base_ + used_;
  }

  void put(xcb_window_t target, xcb_gcontext_t gc, const Canvas& c, uint16_t w, uint16_t h,
           int16_t x, int16_t y) {
    // Sent once the next strip comes or the frame ends: only the last asks
    // for the completion.
    if (held_) queue_put(*held_, false);
    held_ =
        Strip{target, gc, w, h, x, y, static_cast<uint32_t>((c.pixels - base_) * sizeof(uint32_t))};
    used_ = static_cast<size_t>(c.pixels - base_) + size_t{w} * h;
  }

  // True when the frame's writes, or its wait for the server, may have read
  // what the server sent, or when the completion is on its way: it would
  // wake a sleep on the socket at once, so Xlib reads it at the boundary.
  bool end_frame() {
    const bool settled = std::exchange(settled_, false);
    if (!held_) return settled;
    // By the next frame, as a rule, the completion is in.
    start_over_ = used_ * 2 >= capacity_;
    queue_put(*held_, start_over_);
    held_.reset();
    send_puts();
    return settled || start_over_ || writer_.may_have_read();
  }

 private:
  struct Strip {
    xcb_window_t target;
    xcb_gcontext_t gc;
    uint16_t w, h;
    int16_t x, y;
    uint32_t offset;
  };

  SharedStrips(Display* display, xcb_shm_seg_t segment, const xcb_query_extension_reply_t& shm,
               uint32_t* base, size_t capacity)
      : display_(display),
        connection_(XGetXCBConnection(display)),
        writer_(connection_),
        segment_(segment),
        opcode_(shm.major_opcode),
        completion_(shm.first_event + XCB_SHM_COMPLETION),
        base_(base),
        capacity_(capacity) {
    // The completion never reaches Xlib's queue, so it is no input for the
    // window's wait, and no other reader needs to know of it.
    listening_ = this;
    previous_ = XESetWireToEvent(display_, completion_, note_completion);
  }

  // Xlib calls this as it reads the event, with no room for a pointer of our
  // own: one shared picture at a time.
  static Bool note_completion(Display*, XEvent*, xEvent* wire) {
    const auto* done = reinterpret_cast<const xcb_shm_completion_event_t*>(wire);
    if (listening_ != nullptr && done->shmseg == listening_->segment_) listening_->drawing_ = false;
    return False;
  }

  // Encoded now, sent with the frame's other puts.
  void queue_put(const Strip& s, bool completion) {
    const auto put = encode_shm_put(
        ShmPut{s.target, s.gc, s.w, s.h, s.x, s.y, 24, completion, segment_, s.offset}, opcode_);
    wire_.insert(wire_.end(), put.begin(), put.end());
    ++puts_;
    drawing_ = drawing_ || completion;
    unasked_ = !completion;
  }

  void send_puts() {
    if (puts_ == 0) return;
    // A lost connection is for Xlib to tell, at its next read.
    writer_.send(wire_, puts_);
    wire_.clear();
    puts_ = 0;
  }

  // Waits until the server has drawn every strip put (as a rule it has, and
  // its completion is already read).
  void settle() {
    if (held_) queue_put(*held_, true);
    held_.reset();
    used_ = 0;
    start_over_ = false;
    if (!drawing_ && !unasked_) return;
    send_puts();
    settled_ = true;
    // The server draws a put before it answers any later request, so a round
    // trip brings the completion in, and stands for one no put asked for.
    XSync(display_, False);
    while (drawing_) XSync(display_, False);
    unasked_ = false;
    // What XCB read meanwhile goes to Xlib's queue, where a look sees it.
    XEventsQueued(display_, QueuedAfterReading);
  }

  static inline SharedStrips* listening_ = nullptr;
  Display* display_;
  xcb_connection_t* connection_;
  XRequestWriter writer_;
  std::vector<uint8_t> wire_;  // the puts not sent yet
  uint64_t puts_ = 0;
  xcb_shm_seg_t segment_;
  uint8_t opcode_;  // the extension's
  int completion_;  // the completion event's number
  Bool (*previous_)(Display*, XEvent*, xEvent*) = nullptr;
  uint32_t* base_;
  size_t capacity_;
  size_t used_ = 0;
  std::optional<Strip> held_;  // put in this frame, not yet sent
  bool start_over_ = false;    // the next frame goes at the start again
  bool drawing_ = false;       // a completion asked for is not in yet
  bool unasked_ = false;       // the last put sent asked for no completion
  bool settled_ = false;       // the frame waited for the server
};

// Through the connection's XCB side: Xlib's images need building for each strip.
class XSink : public PictureSink {
 public:
  XSink(SDL_Window* window, Display* display, xcb_window_t target, int canvas,
        std::unique_ptr<SharedStrips> shared)
      : window_(window),
        connection_(XGetXCBConnection(display)),
        target_(target),
        canvas_(canvas),
        shared_(std::move(shared)) {
    gc_ = xcb_generate_id(connection_);
    const uint32_t values[] = {0, 0};  // black; no exposure events for our own drawing
    xcb_create_gc(connection_, gc_, target_, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
  }
  ~XSink() override { xcb_free_gc(connection_, gc_); }
  XSink(const XSink&) = delete;
  XSink& operator=(const XSink&) = delete;

  bool begin(int& width, int& height, bool& fresh) override {
    SDL_GetWindowSize(window_, &width, &height);
    width_ = width;
    height_ = height;
    // The server keeps what was drawn; an exposure comes as an event.
    fresh = false;
    return width > 0 && height > 0;
  }

  void clear_around(const Rect& picture) override {
    const int right = picture.x + picture.w, bottom = picture.y + picture.h;
    const xcb_rectangle_t bars[4] = {
        {0, 0, as_size(width_), as_size(picture.y)},
        {0, as_coordinate(bottom), as_size(width_), as_size(height_ - bottom)},
        {0, as_coordinate(picture.y), as_size(picture.x), as_size(picture.h)},
        {as_coordinate(right), as_coordinate(picture.y), as_size(width_ - right),
         as_size(picture.h)},
    };
    xcb_poly_fill_rectangle(connection_, target_, gc_, 4, bars);
    xcb_wrote_ = true;
  }

  Canvas open(const Rect& area) override {
    const int rows = std::clamp(canvas_ / std::max(area.w, 1), 1, area.h);
    const size_t pixels = static_cast<size_t>(area.w) * static_cast<size_t>(rows);
    if (shared_ && pixels <= shared_->capacity())
      return Canvas{shared_->room(pixels), area.w, Rect{area.x, area.y, area.w, rows}};
    staging_.resize(std::max(staging_.size(), static_cast<size_t>(area.w) * rows));
    return Canvas{staging_.data(), area.w, Rect{area.x, area.y, area.w, rows}};
  }

  void close(const Canvas& c) override {
    const Rect& r = c.area;
    if (shared_ && shared_->holds(c.pixels)) {
      shared_->put(target_, gc_, c, as_size(r.w), as_size(r.h), as_coordinate(r.x),
                   as_coordinate(r.y));
      return;
    }
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, target_, gc_, as_size(r.w), as_size(r.h),
                  as_coordinate(r.x), as_coordinate(r.y), 0, 24,
                  static_cast<uint32_t>(r.w) * static_cast<uint32_t>(r.h) * 4,
                  reinterpret_cast<const uint8_t*>(c.pixels));
    xcb_wrote_ = true;
  }

  void end(bool) override {
    const bool shared_hides = shared_ && shared_->end_frame();
    // What XCB reads while it waits to write stays in its queue until Xlib
    // next reads (the window's wait asks it then).
    hides_input_ = shared_hides || std::exchange(xcb_wrote_, false);
    xcb_flush(connection_);
  }

  bool hides_input() const override { return hides_input_; }

 private:
  static int16_t as_coordinate(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
  static uint16_t as_size(int v) { return static_cast<uint16_t>(std::clamp(v, 0, 65535)); }

  SDL_Window* window_;
  xcb_connection_t* connection_;
  xcb_window_t target_;
  int canvas_;  // pixels at most in one request
  xcb_gcontext_t gc_ = 0;
  int width_ = 0, height_ = 0;
  std::unique_ptr<SharedStrips> shared_;  // null: the pixels go through the socket
  std::vector<uint32_t> staging_;
  bool xcb_wrote_ = true;  // XCB has requests of this frame (and the GC's at first)
  bool hides_input_ = true;
};

// 24 bits of red, green and blue in the low three bytes of a 32-bit pixel
// (SDL gives a DirectColor window straight ramps, so it shows them as they are).
bool is_xrgb(Display* display, const XWindowAttributes& a) {
  if (a.depth != 24 || a.visual == nullptr ||
      (a.visual->c_class != TrueColor && a.visual->c_class != DirectColor) ||
      a.visual->red_mask != 0xFF0000 || a.visual->green_mask != 0x00FF00 ||
      a.visual->blue_mask != 0x0000FF)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool thirty_two = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == 24) thirty_two = formats[i].bits_per_pixel == 32;
  if (formats != nullptr) XFree(formats);
  return thirty_two;
}

}  // namespace

std::unique_ptr<PictureSink> make_x_sink(SDL_Window* window, bool shared_memory, bool* shared) {
  if (shared != nullptr) *shared = false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0 ||
      !is_xrgb(display, attributes))
    return nullptr;
  // The pixels are this machine's 32-bit words, sent as they are.
  xcb_connection_t* connection = XGetXCBConnection(display);
  const uint8_t native = std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                    : XCB_IMAGE_ORDER_MSB_FIRST;
  if (connection == nullptr || xcb_get_setup(connection)->image_byte_order != native)
    return nullptr;
  // A request's length is counted in 4-byte words, the 24-byte header included.
  const uint32_t longest = xcb_get_maximum_request_length(connection);
  const int canvas = static_cast<int>(std::min<uint32_t>(canvas_pixels, longest - 6));
  std::unique_ptr<SharedStrips> strips =
      shared_memory ? SharedStrips::attach(display, segment_pixels) : nullptr;
  if (shared != nullptr) *shared = strips != nullptr;
  return std::make_unique<XSink>(window, display, info.info.x11.window, canvas, std::move(strips));
}

#else

std::unique_ptr<PictureSink> make_x_sink(SDL_Window*, bool, bool* shared) {
  if (shared != nullptr) *shared = false;
  return nullptr;
}

#endif
