// The exports every filter deliverable offers. A load is CHECKVALID, LOADSTART,
// then LOADNEXT until 2 (or LOADCANCEL); a save is SAVESTART, then SAVENEXT
// until 2 (or SAVECANCEL). Results: 1 more steps follow, 2 finished, 0 or a
// negative status code on failure.
#pragma once
#include <cstdint>
#include "platform/wintypes.h"

// Status codes.
constexpr int16_t ST_MORE = 1;
constexpr int16_t ST_DONE = 2;
constexpr int16_t ST_NOTFOUND = -1;
constexpr int16_t ST_NOCREATE = -2;
constexpr int16_t ST_NOREAD = -3;
constexpr int16_t ST_NOWRITE = -4;
constexpr int16_t ST_NOMEMORY = -5;
constexpr int16_t ST_BADFORMAT = -6;
constexpr int16_t ST_NOPALETTE = -7;
constexpr int16_t ST_NOBITMAP = -8;
constexpr int16_t ST_NOPREVIEW = -9;
constexpr int16_t ST_NOTBITMAP = -10;
constexpr int16_t ST_UNSUPPORTED = -11;
constexpr int16_t ST_COMPRESSED = -12;
constexpr int16_t ST_BADNAME = -13;

VTL_EXPORT int16_t CHECKVALID(const char* inputName);
VTL_EXPORT int16_t LOADSTART(const char* workName);
VTL_EXPORT int16_t LOADNEXT();
VTL_EXPORT int16_t LOADCANCEL();
VTL_EXPORT int16_t SAVESTART(const char* workName, const char* outputName, int16_t saveType);
VTL_EXPORT int16_t SAVENEXT();
VTL_EXPORT int16_t SAVECANCEL();

// The same, as the host finds them through GetProcAddress.
using CHECKVALIDPROC = int16_t (*)(const char*);
using LOADSTARTPROC = int16_t (*)(const char*);
using STEPPROC = int16_t (*)();
using SAVESTARTPROC = int16_t (*)(const char*, const char*, int16_t);
