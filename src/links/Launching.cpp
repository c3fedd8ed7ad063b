#include "links/Launching.h"
