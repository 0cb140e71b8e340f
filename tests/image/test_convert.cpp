#include <gtest/gtest.h>
#include "image/vtlimage.h"
