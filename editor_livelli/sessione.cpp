// The session's one instance.
#include "sessione.h"

Sessione sessione;
