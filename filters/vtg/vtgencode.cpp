// The VTG line coder: runs of equal values and literal stretches, counted in
// whole values of 1, 2 or 3 bytes.
#include "filters/vtg/vtgformat.h"

namespace vtg {

namespace {

struct Output {
    uint8_t* p;
    uint16_t valueSize;

    void value(uint32_t v)
    {
        // Values leave high byte first: red, green, blue; a 5:5:5 word is
        // stored low byte first.
        if (valueSize == 3) {
            *p++ = uint8_t(v >> 16);
            *p++ = uint8_t(v >> 8);
            *p++ = uint8_t(v);
        } else if (valueSize == 2) {
            *p++ = uint8_t(v);
            *p++ = uint8_t(v >> 8);
        } else {
            *p++ = uint8_t(v);
        }
    }

    void run(uint32_t v, int32_t n)
    {
        while (n > 1024) {
            *p++ = 0x7F;
            value(v);
            n -= 1024;
        }
        if (n >= 64) {
            *p++ = uint8_t(CODE_LONG_RUN | (n / 16 - 1));
            value(v);
            n &= 15;
        }
        if (n > 0) {
            *p++ = uint8_t(n);
            value(v);
        }
    }

    void literal(const uint32_t* values, int32_t n)
    {
        while (n > 0) {
            int32_t take = n < 64 ? n : 64;
            *p++ = uint8_t(CODE_LITERAL | (take - 1));
            for (int32_t i = 0; i < take; ++i) value(values[i]);
            values += take;
            n -= take;
        }
    }
};

int32_t equalFrom(const uint32_t* values, int32_t pos, int32_t count)
{
    int32_t end = pos + 1;
    while (end < count && values[end] == values[pos]) ++end;
    return end - pos;
}

// The first position after pos where three equal values begin inside the
// line, or count when there is none.
int32_t literalEnd(const uint32_t* values, int32_t pos, int32_t count)
{
    for (int32_t j = pos + 1; j + 2 < count; ++j)
        if (values[j] == values[j + 1] && values[j] == values[j + 2]) return j;
    return count;
}

}  // namespace

uint32_t ENCODELINE(const uint32_t* values, int32_t count, uint16_t valueSize, uint8_t* out)
{
    Output o{out, valueSize};
    int32_t pos = 0;
    while (pos < count) {
        int32_t n = equalFrom(values, pos, count);
        if (n > 1 || pos + n == count) {
            o.run(values[pos], n);
            pos += n;
            continue;
        }
        int32_t end = literalEnd(values, pos, count);
        o.literal(values + pos, end - pos);
        pos = end;
    }
    *o.p++ = CODE_END;
    return uint32_t(o.p - out);
}

}  // namespace vtg
