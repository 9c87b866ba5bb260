#pragma once

// The blink hold: the page and its background alternate on air by moving the output window
// between two images, one beside the other in the canvas.

namespace orvella {

// Output frames between two changes of picture for blink speeds 1 to 10 (the speed taken into
// that range: it comes from the page file).
int blinkInterval(int speed);

}  // namespace orvella
