#include "platform/web/record_store.h"

#include <emscripten.h>

// Local storage holds strings; the record's bytes go in as one character each.
EM_JS(void, restore_record_from_page, (), {
  flumbPage.keptRecord = flumbPage.loadRecord();
  if (flumbPage.keptRecord === null) return;
  const text = flumbPage.keptRecord;
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
  FS.writeFile("/game/flumb.yah", bytes);
});

EM_JS(void, keep_record_on_page, (), {
  let bytes;
  try {
    bytes = FS.readFile("/game/flumb.yah");
  } catch (e) {
    return;
  }
  const text = String.fromCharCode.apply(null, bytes);
  if (text === flumbPage.keptRecord) return;
  flumbPage.keptRecord = text;
  flumbPage.saveRecord(text);
});

void restore_record() { restore_record_from_page(); }

void keep_record_if_changed() { keep_record_on_page(); }
