#include "host/status.h"

#include "host/session.h"

namespace vtl {
namespace {

// The texts the system's error handler shows, by code -1 to -13.
constexpr const char* texts[] = {
    "File Not Found.",
    "Can't Create File - Check Disk Space.",
    "Can't Read File.",
    "Can't Write to File.",
    "Insufficient System Memory to Proceed.",
    "File Incompatible with the Expected Format.",
    "Color Palette File Not Found.",
    "Bitmap Missing from File.",
    "Preview Bitmap Missing from File.",
    "File does not contain a Bitmap.",
    "File contains an unsupported format.",
    "File must be uncompressed prior to opening.",
    "Path / Filename is invalid. Re-enter",
};

}  // namespace

const char* statusText(int16_t code)
{
    if (code <= -1 && code >= -13) return texts[-code - 1];
    return "Unknown Error.";
}

std::string failureText(int16_t code, const std::string& detail)
{
    std::string text = code == ST_INTERRUPTED ? "Interrupted." : statusText(code);
    return detail.empty() ? text : text + " (" + detail + ")";
}

}  // namespace vtl
