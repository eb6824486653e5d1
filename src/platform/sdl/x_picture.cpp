#include "platform/sdl/x_picture.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A canvas at most this many pixels: a whole frame goes in strips, so no
// buffer the size of the window is ever held.
constexpr int canvas_pixels = 64 * 1024;

class XSink : public PictureSink {
 public:
  XSink(SDL_Window* window, Display* display, ::Window target, Visual* visual)
      : window_(window), display_(display), target_(target), visual_(visual) {
    gc_ = XCreateGC(display_, target_, 0, nullptr);
    XSetForeground(display_, gc_, 0);
  }
  ~XSink() override { XFreeGC(display_, gc_); }
  XSink(const XSink&) = delete;
  XSink& operator=(const XSink&) = delete;

  bool begin(int& width, int& height, bool& fresh) override {
    SDL_GetWindowSize(window_, &width, &height);
    // The server keeps what was drawn; an exposure comes as an event.
    fresh = false;
    return width > 0 && height > 0;
  }

  void clear_around(const Rect& picture) override {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const int right = picture.x + picture.w, bottom = picture.y + picture.h;
    XRectangle bars[4] = {
        {0, 0, as_size(width), as_size(picture.y)},
        {0, as_coordinate(bottom), as_size(width), as_size(height - bottom)},
        {0, as_coordinate(picture.y), as_size(picture.x), as_size(picture.h)},
        {as_coordinate(right), as_coordinate(picture.y), as_size(width - right),
         as_size(picture.h)},
    };
    XFillRectangles(display_, target_, gc_, bars, 4);
  }

  Canvas open(const Rect& area) override {
    const int rows = std::clamp(canvas_pixels / std::max(area.w, 1), 1, area.h);
    staging_.resize(std::max(staging_.size(), static_cast<size_t>(area.w) * rows));
    return Canvas{staging_.data(), area.w, Rect{area.x, area.y, area.w, rows}};
  }

  void close(const Canvas& c) override {
    XImage* image =
        XCreateImage(display_, visual_, 24, ZPixmap, 0, reinterpret_cast<char*>(c.pixels),
                     static_cast<unsigned>(c.area.w), static_cast<unsigned>(c.area.h), 32,
                     c.pitch * 4);
    if (image == nullptr) return;
    // The pixels are this machine's 32-bit words; Xlib swaps them for a server
    // of the other order.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(display_, target_, gc_, image, 0, 0, c.area.x, c.area.y,
              static_cast<unsigned>(c.area.w), static_cast<unsigned>(c.area.h));
    image->data = nullptr;  // ours, not Xlib's to free
    XDestroyImage(image);
  }

  void end(bool) override { XFlush(display_); }

 private:
  static short as_coordinate(int v) { return static_cast<short>(std::clamp(v, -32768, 32767)); }
  static unsigned short as_size(int v) { return static_cast<unsigned short>(std::clamp(v, 0, 65535)); }

  SDL_Window* window_;
  Display* display_;
  ::Window target_;
  Visual* visual_;
  GC gc_ = nullptr;
  std::vector<uint32_t> staging_;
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

std::unique_ptr<PictureSink> make_x_sink(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0 ||
      !is_xrgb(display, attributes))
    return nullptr;
  return std::make_unique<XSink>(window, display, info.info.x11.window, attributes.visual);
}

#else

std::unique_ptr<PictureSink> make_x_sink(SDL_Window*) {
  return nullptr;
}

#endif
