/*
 * Parses the text art into colours and sprites of palette indices. read_lines pairs every line
 * with its file and number, and fail puts that in front of each complaint about a line. The legend
 * is checked for completeness here, while sprite sizes, duplicates and unknown names are left to
 * compose_sheet.
 */
#include "sources.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

struct Line {
  std::string text;
  std::string where;
};

std::vector<Line> read_lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::vector<Line> lines;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    // Trailing blanks and the carriage return of a Windows line ending go, so a line of spaces
    // counts as empty and stray blanks don't widen a pixel row.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
      text.pop_back();
    lines.push_back({text, file.filename().string() + ":" + std::to_string(number)});
  }
  return lines;
}

[[noreturn]] void fail(const Line& line, const std::string& reason) {
  throw std::runtime_error(line.where + ": " + reason);
}

bool is_comment(const std::string& text) {
  return !text.empty() && text[0] == ';';
}

// "index symbol red green blue name..."
std::array<Colour, 16> read_colours(const std::filesystem::path& file) {
  std::array<Colour, 16> colours;
  std::array<bool, 16> seen{};
  for (const Line& line : read_lines(file)) {
    if (line.text.empty() || is_comment(line.text)) continue;
    std::istringstream fields(line.text);
    int index = -1, red = -1, green = -1, blue = -1;
    std::string symbol;
    if (!(fields >> index >> symbol >> red >> green >> blue))
      fail(line, "expected: index symbol red green blue name");
    // Must come before seen[index], which has only 16 entries.
    if (index < 0 || index > 15) fail(line, "a colour index is 0..15");
    if (symbol.size() != 1) fail(line, "a symbol is one character");
    for (int c : {red, green, blue})
      if (c < 0 || c > 63) fail(line, "a component is 0..63");
    if (seen[index]) fail(line, "colour " + std::to_string(index) + " given twice");
    // Symbols must differ for colour_of to have one answer. Only entries already read are
    // compared, as the others still hold the default symbol.
    for (int k = 0; k < 16; ++k)
      if (seen[k] && colours[k].symbol == symbol[0])
        fail(line, "symbol '" + symbol + "' used twice");
    std::string name;
    std::getline(fields >> std::ws, name);
    seen[index] = true;
    colours[index] = {symbol[0], static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                      static_cast<uint8_t>(blue), name};
  }
  for (int k = 0; k < 16; ++k)
    if (!seen[k])
      throw std::runtime_error(file.string() + ": colour " + std::to_string(k) + " missing");
  return colours;
}

uint8_t colour_of(const std::array<Colour, 16>& colours, char symbol, const Line& line) {
  for (int k = 0; k < 16; ++k)
    if (colours[k].symbol == symbol) return static_cast<uint8_t>(k);
  fail(line, std::string("'") + symbol + "' is no colour of the legend");
}

// Blocks of "sprite GROUP INDEX [label]" followed by their rows, up to a blank line.
void read_sprites(const std::filesystem::path& file, const std::array<Colour, 16>& colours,
                  std::vector<SpriteArt>& sprites) {
  SpriteArt* open = nullptr;
  for (const Line& line : read_lines(file)) {
    // A comment leaves the block open, unlike a blank line, so it may stand between rows; in
    // return no pixel row can begin with ';'.
    if (is_comment(line.text)) continue;
    if (line.text.empty()) {
      open = nullptr;
      continue;
    }
    if (line.text.rfind("sprite ", 0) == 0) {
      std::istringstream fields(line.text.substr(7));
      SpriteArt art;
      if (!(fields >> art.group >> art.index)) fail(line, "expected: sprite GROUP INDEX");
      art.where = line.where;
      sprites.push_back(art);
      // push_back may move the sprites in memory, so the pointer is taken anew after each one and
      // used only until the next.
      open = &sprites.back();
      continue;
    }
    if (open == nullptr) fail(line, "pixels outside a sprite block");
    std::vector<uint8_t> row;
    for (char symbol : line.text) row.push_back(colour_of(colours, symbol, line));
    open->rows.push_back(row);
  }
}

}  // namespace

ArtSources read_art_sources(const std::filesystem::path& folder) {
  ArtSources sources;
  // The palette comes first, since pixel rows are turned into indices as they are read.
  sources.colours = read_colours(folder / "palette.txt");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".txt" && entry.path().filename() != "palette.txt")
      files.push_back(entry.path());
  // directory_iterator promises no order; sorting fixes the order of the sprites and which mistake
  // is reported first.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) read_sprites(file, sources.colours, sources.sprites);
  return sources;
}
