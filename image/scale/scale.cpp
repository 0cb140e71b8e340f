#include "image/scale/scale.h"
