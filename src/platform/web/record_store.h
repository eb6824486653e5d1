// The record file outlives the page: the browser's local storage keeps a copy
// of flumb.yah, put back in the game's folder when the page opens.
#pragma once
#include <optional>
#include <string_view>

// The game's files live in this folder of the module's file system.
constexpr const char* game_folder = "/game";

// The best level of a record file of this text, or nullopt where the game
// would count it as none: the game's own reading, given by the program's
// entry, which knows the game. Set before the page's backend opens.
using RecordJudge = std::optional<float> (*)(std::string_view text);
void judge_records_by(RecordJudge judge);

// Lets the page's test interface read the record file (flumb.record()).
void expose_record_to_page();
// Puts the kept record over the shipped one (first visit: the shipped one stays);
// a kept record with characters above 255 is no record, and the file goes.
void restore_record();
// Keeps flumb.yah when it differs from the copy last kept. The game replaces the
// file whole (a temporary file renamed over it), so a changed file is complete.
void keep_record_if_changed();
// The game's record update reads the stored record afresh, and stores its own
// only where it is still higher, one tab at a time where the browser has the
// Web Locks API.
void share_record_with_other_tabs();
