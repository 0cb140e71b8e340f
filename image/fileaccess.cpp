// The file access layer: the system's one table of open handles over the
// platform's file calls, so that everything can be closed at once.
#include "image/vtlimage.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr int slotCount = 20;

struct HandleTable {
    int16_t slots[slotCount];
    HandleTable()
    {
        for (auto& s : slots) s = -1;
    }
};

HandleTable table;

}  // namespace

int16_t GOPEN(const char* name, int16_t mode)
{
    int free = -1;
    for (int i = 0; i < slotCount; ++i) {
        if (table.slots[i] == -1) {
            free = i;
            break;
        }
    }
    if (free < 0) return 0;
    OFSTRUCT of;
    HFILE h = OpenFile(name, &of, mode == 4 ? (OF_CREATE | OF_READWRITE) : OF_READWRITE);
    if (h > 0) table.slots[free] = h;
    return h;
}

uint16_t GREAD(int16_t handle, void* buffer, uint16_t count)
{
    return _lread(handle, buffer, count);
}

uint16_t GWRITE(int16_t handle, const void* buffer, uint16_t count)
{
    return _lwrite(handle, buffer, count);
}

int32_t GSEEK(int16_t handle, int32_t offset, int16_t origin)
{
    return _llseek(handle, offset, origin);
}

int16_t GCLOSE(int16_t handle)
{
    if (handle <= 0) return -1;
    for (auto& s : table.slots) {
        if (s == handle) {
            s = -1;
            break;
        }
    }
    return _lclose(handle);
}

int16_t GCLOSEALL()
{
    for (auto& s : table.slots) {
        if (s != -1) {
            _lclose(s);
            s = -1;
        }
    }
    return 1;
}

int16_t GDELETE(const char* name)
{
    OFSTRUCT of;
    return OpenFile(name, &of, OF_DELETE);
}
