#pragma once
// Whether a mouse button is held down at this moment, as the window system knows it. During a drag
// from another program the pointer belongs to that program, and Qt's own record of the buttons
// says nothing of it.

namespace dorvane {

bool PointerButtonHeld();

}  // namespace dorvane
