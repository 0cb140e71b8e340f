#include "host/session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/host/hostsupport.h"

namespace vtl {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void onInterrupt(int signal)
{
    caught = signal;
    // A second Ctrl-C ends the run at once.
    std::signal(signal, SIG_DFL);
}

std::string tempParent()
{
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

}  // namespace

void installInterruptHandlers()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

bool interrupted()
{
    return caught != 0;
}

int interruptSignal()
{
    return caught;
}

Scratch::Scratch() : dir_(hostMakePrivateDir(tempParent(), "vtl-"))
{
}

Scratch::~Scratch()
{
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string Scratch::newWorkName()
{
    return dir_ + "/work" + std::to_string(++counter_) + ".vtw";
}

Progress::Progress(std::string label, int32_t total)
    : label_(std::move(label)), total_(total > 0 ? total : 1), active_(hostIsTerminal(2))
{
    if (active_) draw(0);
}

Progress::~Progress()
{
    if (!active_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}

void Progress::step(int32_t done)
{
    if (active_) draw(done);
}

void Progress::draw(int32_t done)
{
    int32_t percent = int32_t(int64_t(done) * 100 / total_);
    if (percent == shown_) return;
    shown_ = percent;
    int columns = hostTerminalColumns(2);
    int barWidth = columns - int(label_.size()) - 10;
    if (barWidth > 40) barWidth = 40;
    if (barWidth < 5) barWidth = 5;
    int filled = barWidth * percent / 100;
    std::string bar(size_t(filled), '#');
    bar.append(size_t(barWidth - filled), '.');
    std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(), int(percent));
    std::fflush(stderr);
}

}  // namespace vtl
