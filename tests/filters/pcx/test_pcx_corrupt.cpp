// Every committed fixture loads, and truncated or damaged copies of it give a
// status code without crashing, hanging or leaking.
#include <algorithm>
#include <dirent.h>

#include "tests/filters/pcx/pcxtest.h"

using namespace pcxtest;
using namespace vtltest;

namespace {

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.find('.') != std::string::npos && n[0] != '.') names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string extensionOf(const std::string& name)
{
    return name.substr(name.rfind('.'));
}

TEST_F(PcxTest, FixturesSurviveCorruption)
{
    std::vector<std::string> names = filesIn(dataPath(""));
    ASSERT_GE(names.size(), 8u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Bytes fixture = readFile(dataPath(name));
        EXPECT_EQ(loadBytes(fixture, extensionOf(name)).status, 2);
        corruptionSweep(fixture, extensionOf(name));
    }
}

}  // namespace
