// Requests written on the X connection beside XCB: the bytes XCB itself would
// send, in their place after what XCB holds, and counted as XCB counts its own.
#include "platform/sdl/x_requests.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <cstring>
#include <thread>

namespace {

constexpr uint8_t shm_opcode = 130;

// An XCB connection to a pretend server at the other end of a socket pair,
// which answers the setup and MIT-SHM's QueryExtension.
class PretendServer {
 public:
  PretendServer() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
    std::thread answers([this] {
      take(12);  // the setup request, with no authorization
      xcb_setup_t setup{};
      setup.status = 1;
      setup.protocol_major_version = 11;
      setup.length = (sizeof setup - 8) / 4;
      setup.resource_id_base = 0x200000;
      setup.resource_id_mask = 0x1fffff;
      setup.maximum_request_length = 0xffff;
      setup.min_keycode = 8;
      setup.max_keycode = 255;
      answer(&setup, sizeof setup);
      take(16);  // QueryExtension "MIT-SHM"
      xcb_query_extension_reply_t shm{};
      shm.response_type = 1;  // a reply
      shm.sequence = 1;
      shm.present = 1;
      shm.major_opcode = shm_opcode;
      shm.first_event = 65;
      uint8_t reply[32] = {};  // every reply is 32 bytes at least
      std::memcpy(reply, &shm, sizeof shm);
      answer(reply, sizeof reply);
    });
    connection = xcb_connect_to_fd(fds_[0], nullptr);
    EXPECT_EQ(xcb_connection_has_error(connection), 0);
    EXPECT_NE(xcb_get_extension_data(connection, &xcb_shm_id), nullptr);  // request 1
    answers.join();
  }
  ~PretendServer() {
    xcb_disconnect(connection);
    close(fds_[1]);
  }
  PretendServer(const PretendServer&) = delete;
  PretendServer& operator=(const PretendServer&) = delete;

  // Exactly `n` bytes the program sent.
  std::vector<uint8_t> take(size_t n) {
    std::vector<uint8_t> bytes(n);
    size_t got = 0;
    while (got < n) {
      const ssize_t r = read(fds_[1], bytes.data() + got, n - got);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    bytes.resize(got);
    return bytes;
  }
  // Whatever the program sent and the server has not read yet.
  std::vector<uint8_t> drain() {
    std::vector<uint8_t> bytes(1 << 16);
    const ssize_t r = recv(fds_[1], bytes.data(), bytes.size(), MSG_DONTWAIT);
    bytes.resize(r > 0 ? static_cast<size_t>(r) : 0);
    return bytes;
  }

  xcb_connection_t* connection = nullptr;

 private:
  void answer(const void* bytes, size_t n) {
    EXPECT_EQ(write(fds_[1], bytes, n), static_cast<ssize_t>(n));
  }
  int fds_[2] = {-1, -1};
};

std::vector<uint8_t> wire_of(const ShmPut& put) {
  const auto bytes = encode_shm_put(put, shm_opcode);
  return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> wire_of(const std::vector<ShmPut>& strips) {
  std::vector<uint8_t> wire;
  for (const ShmPut& p : strips) {
    const auto bytes = encode_shm_put(p, shm_opcode);
    wire.insert(wire.end(), bytes.begin(), bytes.end());
  }
  return wire;
}

void put_through_xcb(xcb_connection_t* c, const ShmPut& p) {
  xcb_shm_put_image(c, p.drawable, p.gc, p.width, p.height, 0, 0, p.width, p.height, p.x, p.y,
                    p.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, p.completion ? 1 : 0, p.segment, p.offset);
}

const std::vector<ShmPut> strips = {
    {0x400001, 0x400002, 960, 34, 0, 0, 24, false, 0x400003, 0},
    {0x400001, 0x400002, 18, 19, 552, 24, 24, true, 0x400003, 130560},
    // Off the window's left and top edges; the widest strip a request takes.
    {0x12345678, 0x9abcdef0, 32768, 1, -5, -32768, 24, false, 0x0badf00d, 0xfffffffc},
};

}  // namespace

TEST(XRequests, AShmPutIsTheBytesXcbSends) {
  PretendServer server;
  for (const ShmPut& p : strips) {
    put_through_xcb(server.connection, p);
    xcb_flush(server.connection);
    EXPECT_EQ(wire_of(p), server.take(shm_put_size)) << p.width << "x" << p.height;
  }
}

TEST(XRequestWriter, SendsAfterWhatXcbHoldsAndCountsAsXcbDoes) {
  PretendServer server;
  XRequestWriter writer(server.connection);
  put_through_xcb(server.connection, strips[0]);  // request 2, held by XCB
  ASSERT_TRUE(writer.send(wire_of({strips[1], strips[2]}), 2));
  EXPECT_TRUE(writer.may_have_read());  // XCB wrote what it held
  EXPECT_EQ(wire_of({strips[0], strips[1], strips[2]}), server.drain());
  ASSERT_TRUE(writer.send(wire_of(strips[0]), 1));
  EXPECT_FALSE(writer.may_have_read());  // the send alone, which reads nothing
  EXPECT_EQ(wire_of(strips[0]), server.drain());
  // XCB numbers its next request after the writer's.
  EXPECT_EQ(xcb_get_input_focus(server.connection).sequence, 6u);
}

TEST(XRequestWriter, AFullSocketTakesTheRestThroughXcb) {
  PretendServer server;
  XRequestWriter writer(server.connection);
  std::vector<ShmPut> many(20000, strips[1]);  // more than the socket holds
  for (size_t i = 0; i < many.size(); ++i) many[i].offset = static_cast<uint32_t>(i * 4);
  const std::vector<uint8_t> wire = wire_of(many);
  std::vector<uint8_t> got;
  std::thread reader([&] { got = server.take(wire.size()); });
  EXPECT_TRUE(writer.send(wire, many.size()));
  reader.join();
  EXPECT_TRUE(writer.may_have_read());
  EXPECT_TRUE(got == wire) << got.size() << " bytes of " << wire.size();
}

TEST(XRequestWriter, ARequestThatBringsAReplyGoesOutBeforeTheCountWraps) {
  PretendServer server;
  XRequestWriter writer(server.connection);
  const std::vector<uint8_t> put = wire_of(strips[0]);
  std::vector<uint8_t> after_focus = {43, 0, 1, 0};  // GetInputFocus
  after_focus.insert(after_focus.end(), put.begin(), put.end());
  // A send that says it holds many requests stands for a long run of them.
  struct Step {
    uint64_t requests;
    bool reply_first;
  };
  const Step steps[] = {{30000, false}, {3000, true}, {1, false}, {29000, false}, {1000, true}};
  for (const Step& s : steps) {
    ASSERT_TRUE(writer.send(put, s.requests));
    EXPECT_EQ(s.reply_first ? after_focus : put, server.drain()) << s.requests;
  }
}
