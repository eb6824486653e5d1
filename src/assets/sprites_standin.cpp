// Stand-in until the sprite sheet lands.
#include "assets/sprites.h"

SpriteCatalogue sprites;
void load_sprites() {}
