#include <gtest/gtest.h>
#include "platform/platform.h"
#include "platform/testing.h"
#include "tests/support/testsupport.h"

TEST(Kernel, Placeholder) { EXPECT_EQ(lstrlen("abc"), 3); }
