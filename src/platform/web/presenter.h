// Moves the Screen onto the page's canvas. Only the backends call it, just
// before they give the browser its turn: nothing drawn before then is seen.
#pragma once

// Draws the picture of the current mode when screen.version has moved.
void present_screen();
