#include "platform/web/record_store.h"

#include <emscripten.h>

#include <limits>
#include <string>

#include "platform/files.h"

// Local storage holds strings; the record's bytes go in as one character each.
// A stored string with a character above 255 is no record the game wrote: it
// counts as none. The game's own reading judges the rest (its size, its form),
// so that a stored record the game cannot take is replaced by the next result,
// as the file is on the desktop. Tabs of the page share the storage: at the
// update each reads the stored record afresh, and stores its own only where it
// is higher than what is stored by then, one tab at a time under a Web Lock
// where the browser has them. The program never waits for the lock, so a
// replay's timing stays as it was.
// The blocks are JavaScript.
// clang-format off
EM_JS(void, expose_record_js, (const char* path), {
  const file = UTF8ToString(path);
  flumbPage.readRecord = function() {
    try {
      return String.fromCharCode.apply(null, FS.readFile(file));
    } catch (e) {
      return null;
    }
  };
  const plain = function(text) {
    for (let i = 0; i < text.length; ++i) if (text.charCodeAt(i) > 255) return false;
    return true;
  };
  // The level of a record as the game would read it, or null where it would
  // count as none (then the next game's result replaces it).
  const levelOf = function(text) {
    if (text === null || !plain(text)) return null;
    const at = Module._flumb_stored_record_room(text.length);
    for (let i = 0; i < text.length; ++i) HEAPU8[at + i] = text.charCodeAt(i);
    const level = Module._flumb_stored_record_level();
    return Number.isNaN(level) ? null : level;
  };
  flumbPage.putStoredRecord = function() {
    const text = flumbPage.loadRecord();
    flumbPage.keptRecord = text;
    if (text === null) return;
    if (!plain(text)) {
      try { FS.unlink(file); } catch (e) {}
      return;
    }
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    FS.writeFile(file, bytes);
  };
  const storeIfHigher = function(text) {
    const stored = levelOf(flumbPage.loadRecord());
    const ours = levelOf(text);
    if (stored !== null && (ours === null || ours <= stored)) return;
    flumbPage.saveRecord(text);
  };
  flumbPage.keepRecord = function() {
    const text = flumbPage.readRecord();
    if (text === null || text === flumbPage.keptRecord) return;
    flumbPage.keptRecord = text;
    const locks = navigator.locks;
    if (flumbPage.leaving || !locks) {
      storeIfHigher(text);
      return;
    }
    locks.request("flumberdash:flumb.yah", function() { storeIfHigher(text); })
      .catch(function() { storeIfHigher(text); });
  };
});

EM_JS(void, restore_record_js, (), { flumbPage.putStoredRecord(); });

EM_JS(void, keep_record_js, (), { flumbPage.keepRecord(); });
// clang-format on

namespace {

const std::string record_path = std::string(game_folder) + "/flumb.yah";

RecordJudge record_judge = nullptr;
// A stored record being judged, put here by the page.
std::string stored_text;

void record_lock_taken() {
  restore_record_js();
}

void record_lock_released() {
  keep_record_js();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* flumb_stored_record_room(int size) {
  stored_text.assign(static_cast<size_t>(size), '\0');
  return stored_text.data();
}

// NaN for a text the game would take as no record.
extern "C" EMSCRIPTEN_KEEPALIVE double flumb_stored_record_level() {
  const std::optional<float> level = record_judge(stored_text);
  return level ? static_cast<double>(*level) : std::numeric_limits<double>::quiet_NaN();
}

void judge_records_by(RecordJudge judge) {
  record_judge = judge;
}

void expose_record_to_page() {
  expose_record_js(record_path.c_str());
}

void restore_record() {
  restore_record_js();
}

void keep_record_if_changed() {
  keep_record_js();
}

void share_record_with_other_tabs() {
  set_file_lock_hooks(FileLockHooks{record_lock_taken, record_lock_released});
}
