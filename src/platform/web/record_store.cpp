#include "platform/web/record_store.h"

#include <emscripten.h>

#include <string>

// Local storage holds strings; the record's bytes go in as one character each.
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
});

EM_JS(void, restore_record_js, (const char* path), {
  flumbPage.keptRecord = flumbPage.loadRecord();
  if (flumbPage.keptRecord === null) return;
  const text = flumbPage.keptRecord;
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
  FS.writeFile(UTF8ToString(path), bytes);
});

EM_JS(void, keep_record_js, (), {
  const text = flumbPage.readRecord();
  if (text === null || text === flumbPage.keptRecord) return;
  flumbPage.keptRecord = text;
  flumbPage.saveRecord(text);
});
// clang-format on

namespace {
const std::string record_path = std::string(game_folder) + "/flumb.yah";
}

void expose_record_to_page() {
  expose_record_js(record_path.c_str());
}

void restore_record() {
  restore_record_js(record_path.c_str());
}

void keep_record_if_changed() {
  keep_record_js();
}
