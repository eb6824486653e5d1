#include "platform/sdl/x_requests.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <cstring>

namespace {

// XCB knows which request a reply or an event follows only by the low 16 bits
// of its number: one that brings a reply goes out well before they wrap.
constexpr uint64_t sync_every = uint64_t{1} << 15;

template <typename Request>
void append(std::vector<uint8_t>& to, const Request& r) {
  const size_t at = to.size();
  to.resize(at + sizeof r);
  std::memcpy(to.data() + at, &r, sizeof r);
}

// Nothing is held back: every send goes out whole before it returns.
void give_back(void*) {}

}  // namespace

std::array<uint8_t, shm_put_size> encode_shm_put(const ShmPut& put, uint8_t major_opcode) {
  xcb_shm_put_image_request_t r{};
  static_assert(sizeof r == shm_put_size);
  r.major_opcode = major_opcode;
  r.minor_opcode = XCB_SHM_PUT_IMAGE;
  r.length = shm_put_size / 4;
  r.drawable = put.drawable;
  r.gc = put.gc;
  r.total_width = put.width;
  r.total_height = put.height;
  r.src_width = put.width;
  r.src_height = put.height;
  r.dst_x = put.x;
  r.dst_y = put.y;
  r.depth = put.depth;
  r.format = XCB_IMAGE_FORMAT_Z_PIXMAP;
  r.send_event = put.completion ? 1 : 0;
  r.shmseg = put.segment;
  r.offset = put.offset;
  std::array<uint8_t, shm_put_size> bytes{};
  std::memcpy(bytes.data(), &r, sizeof r);
  return bytes;
}

bool XRequestWriter::send(const std::vector<uint8_t>& bytes, uint64_t requests) {
  // Xlib and XCB put out what they hold first, and say how many requests
  // went before ours.
  uint64_t sent = 0;
  if (xcb_take_socket(connection_, give_back, nullptr, 0, &sent) == 0) return false;
  may_have_read_ = sent != after_last_;
  out_.clear();
  const bool sync = sent + requests - last_sync_ >= sync_every;
  if (sync) {
    xcb_get_input_focus_request_t focus{};
    focus.major_opcode = XCB_GET_INPUT_FOCUS;
    focus.length = sizeof focus / 4;
    append(out_, focus);
    ++requests;
    last_sync_ = sent + 1;
  }
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  after_last_ = sent + requests;
  iovec whole{out_.data(), out_.size()};
  msghdr message{};
  message.msg_iov = &whole;
  message.msg_iovlen = 1;
  // No signal should the server be gone: XCB finds that out below.
  const ssize_t put =
      sendmsg(xcb_get_file_descriptor(connection_), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
  const size_t done = put > 0 ? static_cast<size_t>(put) : 0;
  bool kept = false;
  if (done == out_.size()) {
    // Counts them, with no call: there is nothing left for XCB to write.
    kept = xcb_writev(connection_, nullptr, 0, requests) != 0;
  } else {
    // The socket is full, or failed: XCB waits to write the rest, or tells
    // of the loss, as it does for its own requests.
    may_have_read_ = true;
    iovec rest{out_.data() + done, out_.size() - done};
    kept = xcb_writev(connection_, &rest, 1, requests) != 0;
  }
  if (sync) xcb_discard_reply64(connection_, last_sync_);
  return kept;
}
