#include "app/movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/output_file.h"
#include "platform/program.h"

namespace {

// The PC timer: 1193182 / 65536 ticks a second.
constexpr uint64_t timer_hz = 1193182;
constexpr uint64_t tick_hundredths_num = 65536 * 100;
constexpr int max_delay = 65535;       // a GIF frame's delay is 16 bits
constexpr uint64_t still_ending = 37;  // two seconds of the last picture end a movie

struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

std::vector<GifColorType> colours_of(const std::array<Rgb6, 256>& palette) {
  std::vector<GifColorType> colours(256);
  for (size_t i = 0; i < 256; ++i)
    colours[i] = {to_8_bits(palette[i].red), to_8_bits(palette[i].green),
                  to_8_bits(palette[i].blue)};
  return colours;
}

std::string reason(int gif_error) {
  const char* text = GifErrorString(gif_error);
  return text != nullptr ? text : "GIF error " + std::to_string(gif_error);
}

}  // namespace

uint64_t movie_hundredths(uint64_t ticks) {
  return (ticks * tick_hundredths_num * 2 + timer_hz) / (timer_hz * 2);
}

// A frame held back until its delay is known, or until the colour table of the
// whole file is chosen: its rectangle of the picture, the pixels that did not
// change there left transparent.
struct Frame {
  Rect rect;
  std::vector<uint8_t> pixels;  // the rectangle, row by row, unscaled
  int transparent = NO_TRANSPARENT_COLOR;
  size_t palette = 0;  // into the palettes seen
  uint64_t delay = 0;
};

// Frames wait, before the first is written, until this many bytes of them are
// held (or the clip ends), so that the file's colour table can be the one most
// of them use rather than the first one seen.
constexpr size_t held_before_header = 16 << 20;

struct MovieWriter::State {
  GifFileType* gif = nullptr;
  std::string path;
  OutputFile file;  // the GIF is written into its temporary, put in place when whole
  int scale = 1;
  uint64_t from = 0;
  std::optional<uint64_t> to;
  std::string error;  // the first failure; nothing more is written after it

  bool started = false;
  uint64_t start_tick = 0;
  uint64_t written_hundredths = 0;  // the delays given out so far
  uint64_t changed_at = 0;          // the tick the shown picture came
  std::vector<std::array<Rgb6, 256>> palettes;
  std::optional<size_t> global_palette;  // set when the header is written

  // The picture as the frames so far leave it, and the last of them, whose
  // delay runs until the next change.
  std::array<uint8_t, screen_width * screen_height> shown{};
  uint64_t shown_version = 0;
  Frame pending;
  std::vector<Frame> held;
  size_t held_bytes = 0;

  bool ok(int result) {
    if (result == GIF_OK || !error.empty()) return error.empty();
    error = "cannot write " + path + ": " + reason(gif->Error);
    return false;
  }

  size_t palette_id(const std::array<Rgb6, 256>& palette) {
    const auto known = std::find(palettes.begin(), palettes.end(), palette);
    if (known != palettes.end()) return static_cast<size_t>(known - palettes.begin());
    palettes.push_back(palette);
    return palettes.size() - 1;
  }

  void write_header(size_t palette) {
    global_palette = palette;
    const std::vector<GifColorType> colours = colours_of(palettes[palette]);
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifSetGifVersion(gif, true);
    ok(EGifPutScreenDesc(gif, screen_width * scale, screen_height * scale, 8, 0, map));
    GifFreeMapObject(map);
    // Played in a loop, as animated pictures usually are.
    static const GifByteType netscape[] = "NETSCAPE2.0";
    static const GifByteType loop_for_ever[] = {1, 0, 0};
    ok(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
    ok(EGifPutExtensionBlock(gif, 11, netscape));
    ok(EGifPutExtensionBlock(gif, 3, loop_for_ever));
    ok(EGifPutExtensionTrailer(gif));
  }

  // One GIF image over what the earlier ones left.
  void write_image(const Frame& f, int delay) {
    if (!error.empty()) return;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = f.transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (!ok(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension))) return;
    ColorMapObject* map = nullptr;
    if (f.palette != global_palette) {
      const std::vector<GifColorType> colours = colours_of(palettes[f.palette]);
      map = GifMakeMapObject(256, colours.data());
    }
    const Rect& r = f.rect;
    const int w = r.x1 - r.x0, width = w * scale;
    const bool described = ok(EGifPutImageDesc(gif, r.x0 * scale, r.y0 * scale, width,
                                               (r.y1 - r.y0) * scale, false, map));
    GifFreeMapObject(map);
    // giflib keeps a copy of the local table and loses it at the next image without one.
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
    if (!described) return;
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (int y = 0; y < r.y1 - r.y0; ++y) {
      const uint8_t* row = &f.pixels[static_cast<size_t>(y * w)];
      for (int x = 0; x < w; ++x) std::fill_n(line.begin() + x * scale, scale, row[x]);
      for (int i = 0; i < scale; ++i)
        if (!ok(EGifPutLine(gif, line.data(), width))) return;
    }
  }

  // A hold longer than a GIF delay goes on in one-pixel frames that change nothing.
  void write_frame(const Frame& f) {
    uint64_t delay = f.delay;
    const Frame* part_of = &f;
    const Frame still{Rect{0, 0, 1, 1}, {0}, 0, f.palette, 0};  // one transparent pixel
    while (delay > 0) {
      const int part = static_cast<int>(std::min<uint64_t>(delay, max_delay));
      write_image(*part_of, part);
      delay -= static_cast<uint64_t>(part);
      part_of = &still;
    }
  }

  // The colour table of the file: the one most held frames use.
  void write_held() {
    std::vector<size_t> uses(palettes.size());
    for (const Frame& f : held) ++uses[f.palette];
    write_header(static_cast<size_t>(std::max_element(uses.begin(), uses.end()) - uses.begin()));
    for (const Frame& f : held) write_frame(f);
    held.clear();
    held_bytes = 0;
  }

  // The pending frame ends at `tick`.
  void end_pending(uint64_t tick) {
    changed_at = tick;
    pending.delay = movie_hundredths(tick - start_tick) - written_hundredths;
    written_hundredths += pending.delay;
    if (pending.delay == 0) return;  // never on view
    if (global_palette) {
      write_frame(pending);
      return;
    }
    held_bytes += pending.pixels.size() + sizeof(Frame);
    held.push_back(std::move(pending));
    if (held_bytes >= held_before_header) write_held();
  }

  // The smallest rectangle outside which the picture looks the same, or
  // nullopt when nothing changed at all (palette included).
  std::optional<Rect> change_from_shown(const Screen& picture) const {
    const std::array<Rgb6, 256>& before = palettes[pending.palette];
    bool entry_changed[256];
    bool palette_changed = false;
    for (size_t i = 0; i < 256; ++i) {
      entry_changed[i] = picture.palette[i] != before[i];
      palette_changed = palette_changed || entry_changed[i];
    }
    Rect r{screen_width, screen_height, 0, 0};
    for (int y = 0; y < screen_height; ++y) {
      const size_t row = static_cast<size_t>(y * screen_width);
      for (int x = 0; x < screen_width; ++x) {
        const uint8_t now = picture.pixels[row + static_cast<size_t>(x)];
        if (now == shown[row + static_cast<size_t>(x)] && !entry_changed[now]) continue;
        r.x0 = std::min(r.x0, x);
        r.x1 = std::max(r.x1, x + 1);
        r.y0 = std::min(r.y0, y);
        r.y1 = std::max(r.y1, y + 1);
      }
    }
    if (!r.empty()) return r;
    if (palette_changed) return Rect{0, 0, 1, 1};  // carries the new colour table
    return std::nullopt;
  }

  // The next frame: the rectangle of the new picture, where it did not change
  // transparent (in a colour it does not use there), which packs far smaller.
  Frame frame_of(const Screen& picture, const Rect& r, bool whole) {
    Frame f;
    f.rect = r;
    f.palette = palette_id(picture.palette);
    const std::array<Rgb6, 256>& after = palettes[f.palette];
    const std::array<Rgb6, 256>& before = whole ? after : palettes[pending.palette];
    std::array<bool, 256> used{};
    std::vector<bool> same;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) {
        const size_t at = static_cast<size_t>(y * screen_width + x);
        const uint8_t now = picture.pixels[at];
        const bool unchanged = !whole && now == shown[at] && before[now] == after[now];
        same.push_back(unchanged);
        f.pixels.push_back(now);
        if (!unchanged) used[now] = true;
      }
    const auto free_colour = std::find(used.begin(), used.end(), false);
    if (!whole && free_colour != used.end()) {
      f.transparent = static_cast<int>(free_colour - used.begin());
      for (size_t i = 0; i < same.size(); ++i)
        if (same[i]) f.pixels[i] = static_cast<uint8_t>(f.transparent);
    }
    return f;
  }
};

MovieWriter::MovieWriter() : state_(std::make_unique<State>()) {}

MovieWriter::~MovieWriter() {
  if (state_->gif != nullptr) EGifCloseFile(state_->gif, nullptr);
  abandon_output(state_->file);
}

bool MovieWriter::open(const MovieOptions& options, std::string& error) {
  OutputFile& file = state_->file;
  std::string why;
  if (!begin_output(file, options.path, why)) {
    error = "cannot write movie '" + options.path + "': " + why;
    return false;
  }
  int code = 0;
  GifFileType* gif = EGifOpenFileHandle(file.fd, &code);  // closed with it
  if (gif == nullptr) {
    abandon_output(file);
    error = "cannot write movie '" + options.path + "': " + reason(code);
    return false;
  }
  file.fd = -1;
  state_->gif = gif;
  state_->path = options.path;
  state_->scale = options.scale;
  state_->from = options.from;
  state_->to = options.to;
  return true;
}

void MovieWriter::tick_reached(uint64_t tick, const Screen& picture) {
  State& s = *state_;
  if (s.gif == nullptr || tick < s.from) return;
  if (s.to && tick >= *s.to) {
    run_ended(*s.to);
    return;
  }
  if (!s.error.empty()) return;
  if (!s.started) {
    s.started = true;
    s.start_tick = tick;
    s.changed_at = tick;
    s.pending = s.frame_of(picture, Rect{0, 0, screen_width, screen_height}, true);
    s.shown = picture.pixels;
    s.shown_version = picture.version;
    return;
  }
  if (picture.version == s.shown_version) return;  // nothing visible was touched
  s.shown_version = picture.version;
  const std::optional<Rect> change = s.change_from_shown(picture);
  if (!change) return;
  s.end_pending(tick);
  s.pending = s.frame_of(picture, *change, false);
  s.shown = picture.pixels;
}

void MovieWriter::run_ended(uint64_t tick) {
  std::string error;
  if (!finish(tick, error)) report_output_failure(error);
}

bool MovieWriter::finish(uint64_t tick, std::string& error) {
  State& s = *state_;
  if (s.gif == nullptr) return true;
  if (!s.started || movie_hundredths(tick - s.start_tick) == 0) {
    s.error = "no movie in " + s.path + ": the run ended at tick " + std::to_string(tick) +
              ", before the clip began";
  } else {
    // A run goes on a while after its last key: no clip of a still picture.
    if (!s.to) tick = std::min(tick, s.changed_at + still_ending);
    s.end_pending(tick);
    if (!s.global_palette) s.write_held();
  }
  int code = 0;
  if (EGifCloseFile(s.gif, &code) != GIF_OK && s.error.empty())
    s.error = "cannot write " + s.path + ": " + reason(code);
  s.gif = nullptr;
  std::string why;
  if (s.error.empty() && !finish_output(s.file, Existing::replace, why))
    s.error = "cannot write " + s.path + ": " + why;
  if (s.error.empty()) return true;
  abandon_output(s.file);
  error = s.error;
  return false;
}

void MovieWriter::abandon() {
  State& s = *state_;
  if (s.gif == nullptr) return;
  EGifCloseFile(s.gif, nullptr);
  s.gif = nullptr;
  abandon_output(s.file);
}
