// The farewell: the graphics mode is left through the hires mode, five lines in
// yellow on the text screen, and the program ends with the text still showing.
#include "shell/farewell.h"

#include "platform/program.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

// Lines 2 to 4 fit in 80 columns, so no address breaks. The last line is 126
// characters: its four spaces wrap "credits," to the start of the next screen line.
constexpr const char* farewell_lines[] = {
    "Thanks for actually playing the flumberdash game. ",
    "Questions? E-mail flumberdash@example.org, or the maker at maker@example.org.",
    "The flumberdash web page can be found at https://flumberdash.example.org/",
    "The maker's own web page is at https://maker.example.org/",
    ("If you need information on such things as the keyboard keys in this game, or    credits, "
     "or whatever, view the FLUMB.TXT file."),
};

}  // namespace

void say_farewell() {
  set_hires_mode();
  set_text_mode();
  set_text_colour(14);
  for (const char* line : farewell_lines) print_text(line, Ending::line_end);
  end_program();
}
