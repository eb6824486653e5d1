/*
 * Gives the board its digests, tokens and random ticks. Raw bytes, whether digested by OpenSSL or
 * drawn from the kernel, end as hex text through one helper, while the random tick takes its bytes
 * as a number. A failing source ends in an exception, so a caller gets no half-filled value.
 */
#include "board/digest.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <stdexcept>

#include "platform/backend.h"

namespace {

std::string hex(const unsigned char* bytes, size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    // The high four bits come first: the byte 0x3a gives 3, then a.
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

void fill_random(unsigned char* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    // The kernel may give fewer bytes than asked, so the loop asks for the rest; a signal only
    // repeats the call.
    const ssize_t got = ::getrandom(bytes + done, count - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("no random numbers from the system");
    done += static_cast<size_t>(got);
  }
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return hex(digest.data(), size);
}

std::string random_token() {
  std::array<unsigned char, 16> bytes{};
  fill_random(bytes.data(), bytes.size());
  return hex(bytes.data(), bytes.size());
}

uint32_t random_tick_of_day() {
  // Drawn again above the largest whole multiple, so every tick is as likely.
  constexpr uint32_t span = UINT32_MAX - UINT32_MAX % ticks_per_day;
  for (;;) {
    uint32_t value = 0;
    fill_random(reinterpret_cast<unsigned char*>(&value), sizeof value);
    if (value < span) return value % ticks_per_day;
  }
}
