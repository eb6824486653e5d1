// What a key pressed on the page means to the game: a PC keystroke, a lone
// modifier (it ends a pause), or nothing (the browser keeps it).
#pragma once
#include <string_view>

#include "platform/backend.h"

enum class PageKeyKind : unsigned char { ignored, keystroke, modifier };

struct PageKey {
  PageKeyKind kind = PageKeyKind::ignored;
  Keystroke key{};
  bool operator==(const PageKey&) const = default;
};

// key is the DOM KeyboardEvent.key ("a", "Enter", "ArrowLeft", "Shift"...);
// with_command is true while Ctrl, Alt or Meta is held, so that the browser's
// own shortcuts (reload, close, zoom) keep working; repeat marks a key held down,
// which repeats as a keystroke but not as a lone modifier.
PageKey page_key_of(std::string_view key, bool with_command, bool repeat);
