#include "links/Navigation.h"
