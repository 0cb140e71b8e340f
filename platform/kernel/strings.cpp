// String helpers with the platform's names.
#include <cstring>
#include <strings.h>

#include "platform/kernel/kernel.h"

LPSTR lstrcpy(LPSTR dest, LPCSTR src)
{
    return std::strcpy(dest, src);
}

LPSTR lstrcat(LPSTR dest, LPCSTR src)
{
    return std::strcat(dest, src);
}

int16_t lstrlen(LPCSTR s)
{
    return s ? static_cast<int16_t>(std::strlen(s)) : 0;
}

int16_t lstrcmp(LPCSTR a, LPCSTR b)
{
    int r = std::strcmp(a, b);
    return static_cast<int16_t>(r < 0 ? -1 : r > 0 ? 1 : 0);
}

int16_t lstrcmpi(LPCSTR a, LPCSTR b)
{
    int r = ::strcasecmp(a, b);
    return static_cast<int16_t>(r < 0 ? -1 : r > 0 ? 1 : 0);
}
