#include "links/LinkDecoding.h"
