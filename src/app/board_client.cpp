/*
 * Makes one HTTP request a call through libcurl and hands back the status and body. Every call
 * sets up its own handle with its limits, lets take_body gather the answer, and frees the handle
 * on return; only the library's one-time start is shared. Any HTTP status counts as an answer, so
 * judging it is left to the caller.
 */
#include "app/board_client.h"

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#ifndef FLUMB_VERSION
#error "FLUMB_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {

// A board's answers are a few kilobytes; anything far larger is no board's.
constexpr size_t longest_answer = 1 << 20;
constexpr long connect_timeout_ms = 3000;
// Bounds the whole request, connecting included: 3 s spent connecting leaves 2 s for the answer.
constexpr long answer_timeout_ms = 5000;
// A sending is judged before the answer: a long game takes the board a moment.
constexpr long judged_answer_timeout_ms = 15000;

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// libcurl calls this for each piece that arrives. Returning fewer bytes than given makes the
// transfer fail with CURLE_WRITE_ERROR, which ask_board reports as too long. A body of exactly
// 1048576 bytes still passes.
size_t take_body(char* data, size_t size, size_t count, void* into) {
  auto* body = static_cast<std::string*>(into);
  const size_t bytes = size * count;
  if (body->size() + bytes > longest_answer) return 0;  // ends the transfer
  body->append(data, bytes);
  return bytes;
}

}  // namespace

std::optional<BoardAnswer> ask_board(const std::string& url, const std::optional<std::string>& json,
                                     std::string& error) {
  // Runs once in the process, and a failure is remembered, so later calls fail too.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  const std::unique_ptr<CURL, CurlDeleter> curl(ready ? curl_easy_init() : nullptr);
  if (!curl) {
    error = "cannot start an HTTP client";
    return std::nullopt;
  }
  BoardAnswer answer;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Only the web: no file://, no other protocol a typed address could pick.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed; its 3xx status comes back as the answer.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, json ? judged_answer_timeout_ms : answer_timeout_ms);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "flumberdash/" FLUMB_VERSION);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, take_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
  // libcurl copies neither this list nor the POST body, so both must outlive curl_easy_perform.
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  if (json) {
    headers.reset(curl_slist_append(nullptr, "Content-Type: application/json"));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, json->data());
    // Given explicitly so that libcurl does not look for a terminating zero.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json->size()));
  }
  const CURLcode result = curl_easy_perform(c);
  if (result == CURLE_WRITE_ERROR) {
    error = "the board's answer is far too long";
    return std::nullopt;
  }
  if (result != CURLE_OK) {
    error = curl_easy_strerror(result);
    return std::nullopt;
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}
