/*
 * Composes the sprite sheet from the parsed art and encodes it as a BMP. compose_sheet indexes the
 * art by group and index, then walks the layout's places, so the layout decides which sprites are
 * needed and where they lie. encode_bmp relies on the result being a full sheet of indices below
 * 16.
 */
#include "sheet.h"

#include <map>
#include <stdexcept>

namespace {

std::string name_of(const std::string& group, int index) {
  return group + " " + std::to_string(index);
}

const SpriteArt& art_for(const SpritePlace& place,
                         const std::map<std::string, const SpriteArt*>& by_name) {
  const auto it = by_name.find(name_of(place.group, place.index));
  if (it == by_name.end())
    throw std::runtime_error("no art for " + name_of(place.group, place.index));
  const SpriteArt& art = *it->second;
  // The row count and every row's width must match, since compose_sheet reads rows[r][c] without a
  // check of its own.
  bool fits = static_cast<int>(art.rows.size()) == place.height;
  for (const auto& row : art.rows) fits = fits && static_cast<int>(row.size()) == place.width;
  if (!fits)
    throw std::runtime_error(art.where + ": " + name_of(place.group, place.index) + " must be " +
                             std::to_string(place.width) + " x " + std::to_string(place.height));
  return art;
}

// Low byte first: 320 in 4 bytes becomes 40 01 00 00 in hexadecimal. bytes may be at most 4, the
// width of value.
void put_le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

SheetImage compose_sheet(const ArtSources& sources) {
  std::map<std::string, const SpriteArt*> by_name;
  for (const SpriteArt& art : sources.sprites)
    if (!by_name.emplace(name_of(art.group, art.index), &art).second)
      throw std::runtime_error(art.where + ": " + name_of(art.group, art.index) + " given twice");

  const std::vector<SpritePlace> places = sprite_places();
  // Names are unique by now, so with equal counts a stray name means some place has no art, and
  // art_for reports that below. Too few sprites end there as well.
  if (by_name.size() != places.size()) {
    for (const auto& [name, art] : by_name) {
      bool known = false;
      for (const SpritePlace& place : places)
        known = known || name == name_of(place.group, place.index);
      if (!known)
        throw std::runtime_error(art->where + ": " + name + " is no sprite of the catalogue");
    }
  }

  SheetImage sheet{sources.colours, std::vector<uint8_t>(sheet_width * sheet_height, 0)};
  // Which sprite drew each pixel first, so that a shared edge that two sprites
  // draw differently is caught here rather than in the game.
  std::vector<const SpriteArt*> owner(sheet.pixels.size(), nullptr);
  for (const SpritePlace& place : places) {
    const SpriteArt& art = art_for(place, by_name);
    for (int r = 0; r < place.height; ++r)
      for (int c = 0; c < place.width; ++c) {
        const size_t at = static_cast<size_t>((place.y + r) * sheet_width + place.x + c);
        const uint8_t colour = art.rows[r][c];
        if (owner[at] != nullptr && sheet.pixels[at] != colour)
          throw std::runtime_error(art.where + ": pixel (" + std::to_string(c) + ", " +
                                   std::to_string(r) + ") differs from " + owner[at]->group + " " +
                                   std::to_string(owner[at]->index) + ", which shares it");
        sheet.pixels[at] = colour;
        // Takes over the pixel even when it was drawn before, so a message names the latest sprite
        // there. At (300, 10) item_sprite 1, shot_sprite 1 and shot_sprite 2 meet, and the third
        // is compared with the second.
        owner[at] = &art;
      }
  }
  return sheet;
}

std::string encode_bmp(const SheetImage& sheet) {
  const uint32_t table_size = 16 * 4;
  const uint32_t row_size = sheet_width / 2;  // a multiple of 4 already
  // The two headers and 64 bytes of colours put the pixels at 118; with 160 * 32 = 5120 bytes of
  // them the file is 5238 long.
  const uint32_t offset = 14 + 40 + table_size;
  const uint32_t image_size = row_size * sheet_height;
  std::string out;
  out += "BM";
  put_le(out, offset + image_size, 4);
  put_le(out, 0, 4);  // reserved
  put_le(out, offset, 4);
  put_le(out, 40, 4);
  put_le(out, sheet_width, 4);
  put_le(out, sheet_height, 4);  // positive: bottom-up
  put_le(out, 1, 2);             // planes
  put_le(out, 4, 2);             // bits per pixel
  put_le(out, 0, 4);             // no compression
  put_le(out, image_size, 4);
  put_le(out, 2835, 4);  // 72 dpi
  put_le(out, 2835, 4);
  put_le(out, 16, 4);  // colours used
  put_le(out, 0, 4);   // all important
  for (const Colour& colour : sheet.colours) {
    out.push_back(static_cast<char>(to_byte(colour.blue)));
    out.push_back(static_cast<char>(to_byte(colour.green)));
    out.push_back(static_cast<char>(to_byte(colour.red)));
    out.push_back(0);
  }
  // Two pixels share a byte, the left one in the high half: 3 and 10 give 0x3A. This needs an even
  // width.
  for (int y = sheet_height - 1; y >= 0; --y)
    for (int x = 0; x < sheet_width; x += 2)
      out.push_back(static_cast<char>(sheet.at(x, y) << 4 | sheet.at(x + 1, y)));
  return out;
}
