// Builds the game's sprite sheet, flumb.spr, from the text art in data/sprites,
// and optionally the contact sheet that shows every sprite enlarged.
//
//   spritesheet ART_FOLDER SHEET.spr [CONTACT.png]
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "contact.h"
#include "sheet.h"
#include "sources.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: spritesheet ART_FOLDER SHEET.spr [CONTACT.png]\n";
    return 2;
  }
  try {
    const SheetImage sheet = compose_sheet(read_art_sources(argv[1]));
    const std::string bytes = encode_bmp(sheet);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error(std::string(argv[2]) + ": cannot be written");
    if (argc == 4) write_contact_sheet(sheet, argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "spritesheet: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
