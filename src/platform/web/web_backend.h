// The browser's backend: the game on the page, or a key script replayed on the
// virtual clock when the address names one (index.html?replay=NAME.keys).
#pragma once
#include <memory>

#include "platform/backend.h"
#include "platform/web/page.h"

// Sets up the game's folder and returns the backend the page asked for;
// nullptr (the page told why) when the folder cannot be opened.
std::unique_ptr<Backend> open_page_backend(const PageRequest& request);
