// The trace's writer and its two readers take the columns from one list
// (game/trace_columns.h); what the program writes must be what both read.
#include <gtest/gtest.h>

#include "game_trace.h"
#include "trace_check.h"

namespace {

TEST(TraceColumns, EveryReaderListsTheColumnsTheProgramWrites) {
  const ScratchDir dir;
  const RunResult result = run_script(dir, "5 Enter\n", {"--until", "10", "--trace", "t.tsv"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string trace = dir.read("t.tsv");
  const std::vector<std::string> written = split_tabs(trace.substr(0, trace.find('\n')));
  EXPECT_EQ(written, trace_header) << "the list in tests/replay/game_trace.h";
  EXPECT_EQ(trace_header.size(), static_cast<size_t>(field_count) + 2)
      << "Field in tests/replay/game_trace.h";
  EXPECT_EQ(written, TraceChecker::column_list()) << "the list in tools/soak/trace_check.cpp";
}

}  // namespace
