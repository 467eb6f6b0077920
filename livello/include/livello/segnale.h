// Ending the process by a signal from inside its own handler.
#pragma once

// Puts SIGNALE's default action back, unblocks it and raises it, so the
// process ends as the signal would have ended it without a handler (the
// parent sees "killed by SIGNALE"); should the default not end it, the
// status is 128 + SIGNALE. Async-signal-safe: system calls only.
[[noreturn]] void termina_col_segnale(int segnale);
