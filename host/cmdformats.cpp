// vtl formats: every format, who handles it, and its save types.
#include <cstdio>

#include "host/commands.h"
#include "host/filterlib.h"
#include "host/formats.h"

namespace vtl {

int commandFormats()
{
    for (const Format& f : allFormats()) {
        bool host = f.deliverable == nullptr;
        bool present = host || filterProcs(f.deliverable) != nullptr;
        std::printf("%s: %s%s, %s, extensions %s\n", f.name, host ? "built into vtl" : f.deliverable,
                    present ? "" : " (not installed)", f.loads ? "load and save" : "save only", f.extensions);
        for (const SaveType& t : f.saveTypes) std::printf("  type %d: %s\n", t.type, t.text);
    }
    return EXIT_OK;
}

}  // namespace vtl
