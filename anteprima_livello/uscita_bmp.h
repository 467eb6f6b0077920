// Whether --bmp may write its picture over OUT: only a BMP picture (or an
// empty file, or none) is ever replaced, so a level file named there by
// mistake survives.
#pragma once

// True when OUT does not exist, is an empty regular file or a regular file
// that starts as a BMP picture does. Otherwise says why on standard error
// and returns false. Never blocks: a FIFO or a device is refused unread.
bool uscita_sovrascrivibile(const char* bmp);
