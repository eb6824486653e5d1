// Food: an empty slot rolls for a new item away from the player; an item creeps
// towards the player every pass until it is eaten or shot.
#include <array>
#include <cmath>

#include "assets/sprites.h"
#include "game/game_state.h"
#include "game/play_routines.h"
#include "platform/draw.h"
#include "platform/keyboard.h"
#include "platform/random.h"

namespace {

// The six fields of one slot.
struct ItemSlot {
  float& x;
  float& y;
  float& w;
  float& h;
  float& kind;
  float& state;
  void (*erase)();
  void (*draw)();
  float gain;  // pounds an eaten item adds
};

ItemSlot slot_fields(int slot) {
  if (slot == 1) {
    const float gain = game.mode == 3 || game.mode == 4 ? 150.0f : 75.0f;
    return {game.item1_x,     game.item1_y, game.item1_w, game.item1_h, game.item1_kind,
            game.item1_state, erase_item1,  draw_item1,   gain};
  }
  return {game.item2_x,     game.item2_y, game.item2_w, game.item2_h, game.item2_kind,
          game.item2_state, erase_item2,  draw_item2,   100.0f};
}

struct Size {
  float w, h;
};
// Collision boxes by kind: the sprite's size less one pixel each way.
constexpr std::array<Size, 4> item_sizes = {{{30, 10}, {25, 10}, {28, 14}, {16, 18}}};

void eat_item(ItemSlot& item) {
  const float px = game.player_x, py = game.player_y;
  if (!(item.x < px + 15 && item.y < py + 14 && px < item.x + item.w && py < item.y + item.h)) {
    return;
  }
  item.erase();
  item.x = 0;
  item.y = 0;
  item.state = 1;
  if (game.level > 0 && game.power_state < 2) game.weight = game.weight + item.gain;
}

// A new item's corner never lies within 80 pixels of the player's on both axes.
void place_item(ItemSlot& item) {
  const float px = game.player_x, py = game.player_y;
  do {
    item.x = std::floor(random_unit() * 260.0f);
    item.y = std::floor(random_unit() * 140.0f);
    item.x = item.x + 20;
    item.y = item.y + 20;
  } while (px - 80 <= item.x && py - 80 <= item.y && px + 80 >= item.x && py + 80 >= item.y);
  item.kind = std::floor(random_unit() * 4.0f);
  const int kind = static_cast<int>(item.kind);
  put_sprite(item.x, item.y, sprites.item_sprite[kind]);
  item.w = item_sizes[kind].w;
  item.h = item_sizes[kind].h;
  item.state = 0;
}

void roll_for_item(ItemSlot& item) {
  if (item.state != 1) return;
  item.state = std::floor(random_unit() * 25.0f);
  if (item.state != 10) item.state = 1;
  if (item.state == 10) place_item(item);
}

// Four tests in order, each seeing the corner the one before left: towards the
// player by `by` pixels on each axis (away when negative).
void creep_item(ItemSlot& item, float by) {
  const float px = game.player_x, py = game.player_y;
  float& x = item.x;
  float& y = item.y;
  if (y <= py && x <= px) {
    x = x + by;
    y = y + by;
  }
  if (y <= py && x >= px) {
    x = x - by;
    y = y + by;
  }
  if (y >= py && x <= px) {
    x = x + by;
    y = y - by;
  }
  if (y >= py && x >= px) {
    x = x - by;
    y = y - by;
  }
}

void move_item(ItemSlot& item) {
  if (item.x + item.w > 300) item.x = item.x - 4;
  if (item.x < 16) item.x = item.x + 4;
  if (item.y + item.h > 186) item.y = item.y - 4;
  if (item.y < 6) item.y = item.y + 4;
  creep_item(item, 2);
  if (game.mode == 2 || game.mode == 4) creep_item(item, -1);
}

// Meant: a hit removes the item without a gain, and the shot flies on.
void shoot_item(ItemSlot& item) {
  const float sx = game.shot_x, sy = game.shot_y;
  if (item.x < sx + 5 && item.y < sy + 5 && sx < item.x + item.w && sy < item.y + item.h) {
    item.erase();
    item.x = 0;
    item.y = 0;
    item.state = 1;
  }
}

}  // namespace

void update_item_slot(int slot) {
  ItemSlot item = slot_fields(slot);
  eat_item(item);
  roll_for_item(item);
  if (item.y > 0 && item.x > 0) {
    item.erase();
    move_item(item);
    item.draw();
    shoot_item(item);
  }
}

void erase_item1() {
  fill_box(game.item1_x, game.item1_y, game.item1_x + game.item1_w, game.item1_y + game.item1_h, 2);
}

void erase_item2() {
  fill_box(game.item2_x, game.item2_y, game.item2_x + game.item2_w, game.item2_y + game.item2_h, 2);
}

namespace {

void draw_item(float x, float y, float kind) {
  for (int k = 0; k < 4; ++k) {
    if (kind == static_cast<float>(k)) put_sprite(x, y, sprites.item_sprite[k]);
  }
}

}  // namespace

void draw_item1() {
  draw_item(game.item1_x, game.item1_y, game.item1_kind);
}
void draw_item2() {
  draw_item(game.item2_x, game.item2_y, game.item2_kind);
}
