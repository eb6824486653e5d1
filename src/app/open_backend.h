// The one place the command line picks its backend: the virtual clock for
// --headless, else the window.
#pragma once
#include <memory>
#include <string>

#include "app/movie.h"
#include "app/options.h"
#include "app/session.h"
#include "app/window_entry.h"
#include "platform/backend.h"

// What a run holds beside its session, for as long as it runs.
struct OpenBackend {
  std::unique_ptr<Backend> backend;
  std::unique_ptr<MovieWriter> movie;  // --movie
  std::unique_ptr<GameFolder> folder;  // the session's game folder
  WindowMemory window;                 // what the window remembers, once it is closed
};

// Opens the backend the options ask for, and gives the session what goes with
// it (the movie, the game folder, the kept games). False, with a one-line
// reason, when the window cannot open; throws UsageError at a mistake of the
// command line (no sprite sheet, a movie that cannot be written).
bool open_backend(const Options& o, Session& session, OpenBackend& open, std::string& error);
