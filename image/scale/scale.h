// Pixel primitives (placeholder until the line routines land).
#pragma once
#include <cstdint>
