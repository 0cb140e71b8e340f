// Running vtl and the Pillow oracle from the host tests.
#pragma once
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace hosttest {

vtltest::RunResult vtl(const std::vector<std::string>& args);
std::string out(const vtltest::RunResult& r);
// Whether a deliverable was built beside vtl.
bool haveDeliverable(const std::string& name);

// Pillow, the independent reader and writer these tests compare with.
bool havePillow();
#define REQUIRE_PILLOW()                                                          \
    do {                                                                          \
        if (!::hosttest::havePillow()) {                                          \
            if (::vtltest::peersRequired()) FAIL() << "peer missing: Pillow";     \
            GTEST_SKIP() << "peer missing: Pillow";                               \
        }                                                                         \
    } while (0)
// Runs a Python snippet with Pillow; argv[1..] are the arguments.
vtltest::RunResult python(const std::string& code, const std::vector<std::string>& args = {});
// The file's pixels as Pillow decodes them: mode, size and RGB bytes.
struct Decoded {
    bool ok = false;
    std::string mode;
    int width = 0;
    int height = 0;
    vtltest::Bytes rgb;
};
Decoded decode(const std::string& path);

// "key: value" lines of vtl info.
std::string infoValue(const std::string& text, const std::string& key);

}  // namespace hosttest
