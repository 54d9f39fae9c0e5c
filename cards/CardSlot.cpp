#include "cards/CardSlot.h"

// CardSlot is a plain record; its behaviour lives in the card screen.
