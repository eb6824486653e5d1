// Slow and stalled clients, and a flood of connections: each holds a worker
// for a few seconds at most, and the board goes on answering others.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "board/board_support.h"

namespace {

int connect_to(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True when the server closed the connection within the time.
bool closed_within(int fd, std::chrono::milliseconds limit) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
  char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
  return true;
}

TEST(BoardClients, StalledConnectionsHoldNoWorkerForLong) {
  ScratchDir dir(false);
  BoardServer board(dir);
  ASSERT_TRUE(board.listening()) << dir.read("board.err");

  // Many connections: some say nothing, some stop in the middle of a request.
  std::vector<int> stalled;
  for (int i = 0; i < 200; ++i) {
    const int fd = connect_to(board.port());
    ASSERT_GE(fd, 0);
    if (i % 2 == 1) {
      const std::string half =
          "POST /api/games HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n\r\n{";
      ASSERT_EQ(::write(fd, half.data(), half.size()), static_cast<ssize_t>(half.size()));
    }
    stalled.push_back(fd);
  }

  auto client = board.client();
  const httplib::Result day = client->Get("/api/day");
  ASSERT_TRUE(day);
  EXPECT_EQ(day->status, 200);
  // Answered while every stalled connection was still held: not after their timeouts.
  int let_go = 0;
  for (const int fd : stalled) {
    pollfd p{fd, POLLIN, 0};
    let_go += ::poll(&p, 1, 0) > 0 ? 1 : 0;
  }
  EXPECT_EQ(let_go, 0) << "the board kept others waiting until stalled connections timed out";

  // Each stalled connection is let go after the read timeout.
  int closed = 0;
  for (const int fd : stalled) {
    closed += closed_within(fd, std::chrono::seconds(6)) ? 1 : 0;
    ::close(fd);
  }
  EXPECT_EQ(closed, 200);
  EXPECT_EQ(client->Get("/api/board?mode=1")->status, 200);
}

}  // namespace
