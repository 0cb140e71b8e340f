#include "platform/host/hostsupport.h"

#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

bool hostIsTerminal(int descriptor)
{
    return ::isatty(descriptor) == 1;
}

int hostTerminalColumns(int descriptor)
{
    winsize ws{};
    if (::ioctl(descriptor, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

std::string hostMakePrivateDir(const std::string& parent, const std::string& prefix)
{
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!::mkdtemp(buf.data())) return {};
    return buf.data();
}

bool hostCanWrite(const std::string& path)
{
    return ::access(path.c_str(), W_OK) == 0;
}
