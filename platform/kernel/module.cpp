// Loading deliverables by their platform names: "VTLBMP.DLL" (any case, any
// folder part) maps to VTLBMP.so in the module directory.
#include <cctype>
#include <dlfcn.h>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/state.h"
#include "platform/testing.h"

using vtlplatform::state;

namespace {

std::string currentModuleDir()
{
    auto& s = state();
    if (!s.moduleDir.empty()) return s.moduleDir;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&LoadLibrary), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        auto slash = path.rfind('/');
        return slash == std::string::npos ? "." : path.substr(0, slash);
    }
    return ".";
}

// The base name, upper case, without extension; empty when it holds
// anything but letters, digits and underscores.
std::string moduleName(LPCSTR name)
{
    std::string n = name;
    auto sep = n.find_last_of("/\\:");
    if (sep != std::string::npos) n = n.substr(sep + 1);
    auto dot = n.rfind('.');
    if (dot != std::string::npos) n = n.substr(0, dot);
    for (char& c : n) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return {};
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return n;
}

}  // namespace

HINSTANCE LoadLibrary(LPCSTR name)
{
    if (!name) return 2;
    std::string base = moduleName(name);
    if (base.empty()) return 2;
    auto& s = state();
    for (auto& [h, m] : s.modules) {
        if (m.name == base) {
            ++m.refs;
            return h;
        }
    }
    std::string path = currentModuleDir() + "/" + base + ".so";
    void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) return 2;
    uint16_t h = s.nextModule;
    while (s.modules.count(h)) h = static_cast<uint16_t>(h == 0xFFFF ? 32 : h + 1);
    s.nextModule = static_cast<uint16_t>(h == 0xFFFF ? 32 : h + 1);
    s.modules[h] = {dl, base, 1};
    return h;
}

void FreeLibrary(HINSTANCE h)
{
    auto& s = state();
    auto it = s.modules.find(h);
    if (it == s.modules.end()) return;
    if (--it->second.refs > 0) return;
    void* dl = it->second.dl;
    s.modules.erase(it);
    dlclose(dl);
}

FARPROC GetProcAddress(HINSTANCE h, LPCSTR name)
{
    auto& s = state();
    auto it = s.modules.find(h);
    if (it == s.modules.end() || !name) return nullptr;
    void* p = dlsym(it->second.dl, name);
    if (!p) {
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        p = dlsym(it->second.dl, upper.c_str());
    }
    return reinterpret_cast<FARPROC>(p);
}

DWORD GetVersion()
{
    return 0x0A03;  // 3.10
}

std::string vtlModuleDir()
{
    return currentModuleDir();
}
