// Copying and filling of byte and word runs.
#include <cstring>

#include "image/endian.h"
#include "image/scale/scale.h"

// Whether the run goes by words or bytes makes no difference to the result;
// memcpy picks the widest moves the machine has.
void COPYBYTES(const void* source, void* destination, int16_t count)
{
    if (count > 0) std::memcpy(destination, source, size_t(count));
}

void FILLBYTES(void* destination, int16_t value, int16_t count)
{
    if (count > 0) std::memset(destination, value & 0xFF, size_t(count));
}

void FILLWORDS(void* destination, uint16_t value, int16_t count)
{
    auto* d = static_cast<uint8_t*>(destination);
    for (int i = 0; i < count; ++i) putLE16(d + 2 * i, value);
}

uint8_t* MAKEFARPTR(uint16_t offset, uint8_t* segment) { return segment + offset; }
