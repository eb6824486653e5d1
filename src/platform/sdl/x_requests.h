// Requests the program writes on the X connection itself, beside Xlib and
// XCB: a frame's puts in one send, with no poll before it and no read of what
// the server sent, so the socket's readiness still tells the window's wait
// whether input came.
#pragma once
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <vector>

// MIT-SHM's PutImage of a whole strip of the shared segment to (x, y).
struct ShmPut {
  xcb_drawable_t drawable;
  xcb_gcontext_t gc;
  uint16_t width, height;
  int16_t x, y;
  uint8_t depth;
  bool completion;  // the server says when it has drawn it
  uint32_t segment;
  uint32_t offset;  // bytes from the segment's start
};
constexpr size_t shm_put_size = 40;
// The request as it goes on the wire, for an extension at `major_opcode`.
std::array<uint8_t, shm_put_size> encode_shm_put(const ShmPut& put, uint8_t major_opcode);

class XRequestWriter {
 public:
  explicit XRequestWriter(xcb_connection_t* connection) : connection_(connection) {}
  XRequestWriter(const XRequestWriter&) = delete;
  XRequestWriter& operator=(const XRequestWriter&) = delete;

  // Sends `bytes`, which hold `requests` whole requests, after whatever Xlib
  // and XCB hold. False when the connection is lost (XCB then tells Xlib).
  bool send(const std::vector<uint8_t>& bytes, uint64_t requests);
  // The last send may have read what the server sent: XCB wrote for it
  // (what it or Xlib held, or what the socket could not take at once), and
  // XCB reads whatever waits as it writes.
  bool may_have_read() const { return may_have_read_; }

 private:
  xcb_connection_t* connection_;
  uint64_t after_last_ = 0;  // XCB's count of requests after the last send
  uint64_t last_sync_ = 0;   // the last request of ours that brings a reply
  std::vector<uint8_t> out_;
  bool may_have_read_ = true;
};
