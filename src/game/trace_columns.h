// The play trace's columns: the tick, the key read, then one GameState field
// each in this order. The writer and both readers (the replay tests, the soak's
// checker) take them from here, so a new column is one line of this list.
#pragma once
#include <array>
#include <string_view>

#define FLUMB_TRACE_FIELDS(FIELD) \
  FIELD(player_x)                 \
  FIELD(player_y)                 \
  FIELD(player_dir)               \
  FIELD(player_step)              \
  FIELD(item1_x)                  \
  FIELD(item1_y)                  \
  FIELD(item1_w)                  \
  FIELD(item1_h)                  \
  FIELD(item1_kind)               \
  FIELD(item1_state)              \
  FIELD(item2_x)                  \
  FIELD(item2_y)                  \
  FIELD(item2_w)                  \
  FIELD(item2_h)                  \
  FIELD(item2_kind)               \
  FIELD(item2_state)              \
  FIELD(shot_x)                   \
  FIELD(shot_y)                   \
  FIELD(shot_dir)                 \
  FIELD(shot_travel)              \
  FIELD(shot_frame)               \
  FIELD(weight)                   \
  FIELD(power_roll)               \
  FIELD(power_state)              \
  FIELD(level)                    \
  FIELD(mode)                     \
  FIELD(cheat_step)

#define FLUMB_TRACE_FIELD_NAME(name) std::string_view(#name),
inline constexpr std::array trace_column_names = {std::string_view("tick"),
                                                  std::string_view("key_text"),
                                                  FLUMB_TRACE_FIELDS(FLUMB_TRACE_FIELD_NAME)};
#undef FLUMB_TRACE_FIELD_NAME
