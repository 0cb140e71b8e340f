#include "host/imageio.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "host/bridge.h"
#include "host/filterlib.h"
#include "host/workimage.h"
#include "platform/host/hostsupport.h"

namespace fs = std::filesystem;

namespace vtl {
namespace {

// The filters keep file names in buffers of this size.
constexpr size_t maxPath = 259;

std::vector<uint8_t> fileHead(const std::string& path)
{
    std::vector<uint8_t> head(64);
    std::ifstream f(path, std::ios::binary);
    f.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(size_t(f.gcount()));
    return head;
}

bool isHostFormat(const Format& f)
{
    return f.deliverable == nullptr;
}

int16_t hostImport(const Format& f, const std::string& in, const std::string& workName, const std::string& label)
{
    return std::string(f.name) == "png" ? importPng(in, workName, label) : importPnm(in, workName, label);
}

// Several formats share one deliverable: name the one whose signature the
// file carries, else the one its extension gave.
const Format* formatOfDeliverable(const Format& tried, const std::vector<uint8_t>& head, const Format* byExt)
{
    if (byExt && byExt->deliverable && std::string(byExt->deliverable) == tried.deliverable &&
        signatureMatches(*byExt, head.data(), head.size()))
        return byExt;
    for (const Format& f : allFormats())
        if (f.deliverable && std::string(f.deliverable) == tried.deliverable &&
            signatureMatches(f, head.data(), head.size()))
            return &f;
    return byExt && byExt->deliverable && std::string(byExt->deliverable) == tried.deliverable ? byExt : &tried;
}

// Inputs are opened for reading and writing by the file layer, so a
// read-only file is loaded from a copy, with its palette file beside it.
std::string readableCopy(const std::string& in, Scratch& scratch)
{
    if (hostCanWrite(in)) return in;
    std::string dir = scratch.newWorkName() + ".in";
    std::error_code ec;
    fs::create_directory(dir, ec);
    fs::path src(in);
    std::string copy = dir + "/" + src.filename().string();
    fs::copy_file(src, copy, ec);
    if (ec) return in;
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add, ec);
    for (const char* ext : {".pal", ".PAL", ".Pal"}) {
        fs::path pal = src;
        pal.replace_extension(ext);
        if (fs::exists(pal, ec)) {
            fs::path palCopy = fs::path(dir) / pal.filename();
            fs::copy_file(pal, palCopy, ec);
            fs::permissions(palCopy, fs::perms::owner_write, fs::perm_options::add, ec);
        }
    }
    return copy;
}

int16_t tryFormat(const Format& f, const std::string& in, const std::string& workName, const std::string& label)
{
    if (isHostFormat(f)) return hostImport(f, in, workName, label);
    const FilterProcs* procs = filterProcs(f.deliverable);
    if (!procs) return -11;
    int16_t steps = procs->checkValid(in.c_str());
    if (steps <= 0) return steps;
    return runLoad(*procs, workName, steps, label);
}

std::string baseName(const std::string& path)
{
    return fs::path(path).filename().string();
}

}  // namespace

LoadResult loadImage(const std::string& inName, const std::string& workName, Scratch& scratch)
{
    LoadResult r;
    if (inName.size() > maxPath || workName.size() > maxPath) {
        r.status = -13;
        return r;
    }
    std::error_code ec;
    if (!fs::is_regular_file(inName, ec)) {
        r.status = -1;
        return r;
    }
    std::string in = readableCopy(inName, scratch);
    std::vector<uint8_t> head = fileHead(in);
    if (head.empty()) {
        r.status = -3;
        return r;
    }
    std::string label = "loading " + baseName(inName);
    const Format* byExt = formatByExtension(inName);
    std::vector<std::string> tried;
    bool haveVerdict = false;
    auto attempt = [&](const Format& f) {
        std::string key = f.deliverable ? f.deliverable : f.name;
        for (auto& t : tried)
            if (t == key) return false;
        tried.push_back(key);
        if (!isHostFormat(f) && !filterProcs(f.deliverable)) {
            if (&f == byExt) r.note = std::string(f.deliverable) + " is not installed";
            return false;
        }
        int16_t status = tryFormat(f, in, workName, label);
        if (status == 1 || status == ST_INTERRUPTED) {
            r.status = status;
            r.format = isHostFormat(f) ? &f : formatOfDeliverable(f, head, byExt);
            r.handler = isHostFormat(f) ? "host" : f.deliverable;
            return true;
        }
        // The first verdict, the extension's when there is one, is reported.
        if (!haveVerdict) r.status = status;
        haveVerdict = true;
        return false;
    };
    if (byExt && byExt->loads && attempt(*byExt)) return r;
    for (const Format& f : allFormats())
        if (f.signature == Signature::strong && signatureMatches(f, head.data(), head.size()) && attempt(f)) return r;
    return r;
}

namespace {

ImageTraits traitsOf(WorkImage& w)
{
    return {w.rec().pixelClass, w.rec().width, w.rec().height, w.grayPalette(), w.bilevel()};
}

// The saved files go to a private folder beside the target first and are
// moved over the target only when the whole save succeeded. A format may
// write a companion file (CUT's palette) there too; it moves with it.
class Staging {
public:
    explicit Staging(const std::string& target) : target_(target)
    {
        fs::path dir = fs::path(target).parent_path();
        dir_ = hostMakePrivateDir(dir.empty() ? "." : dir.string(), ".vtl-");
    }
    ~Staging()
    {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    bool ok() const { return !dir_.empty(); }
    std::string file() const { return dir_ + "/" + fs::path(target_).filename().string(); }
    bool commit()
    {
        std::error_code ec;
        fs::path destDir = fs::path(target_).parent_path();
        std::string main = file();
        for (const auto& entry : fs::directory_iterator(dir_, ec)) {
            if (entry.path().string() == main) continue;
            fs::rename(entry.path(), destDir / entry.path().filename(), ec);
            if (ec) return false;
        }
        fs::rename(main, target_, ec);
        return !ec;
    }

private:
    std::string target_;
    std::string dir_;
};

}  // namespace

SaveResult saveImage(const std::string& workName, const std::string& out, const Format& format, int16_t type)
{
    SaveResult r;
    std::error_code ec;
    fs::path parent = fs::path(out).parent_path();
    if (out.size() > maxPath || fs::path(out).filename().empty() || (!parent.empty() && !fs::is_directory(parent, ec)) ||
        fs::is_directory(out, ec)) {
        r.status = -13;
        return r;
    }
    if (!isHostFormat(format) && !filterProcs(format.deliverable)) {
        r.status = -11;
        r.note = std::string(format.deliverable) + " is not installed";
        return r;
    }
    ImageTraits traits;
    {
        WorkImage w;
        if (!w.open(workName)) {
            r.status = -3;
            return r;
        }
        traits = traitsOf(w);
    }
    if (type == 0) {
        type = defaultSaveType(format, traits, out, r.lossy);
        if (type == 0) {
            r.status = -11;
            r.note = std::string(format.name) +
                     " holds palette images only; this one has true color: reduce it first (--reduce 256)";
            return r;
        }
    }
    r.type = type;
    const SaveType* st = findSaveType(format, type);
    if (!st && isHostFormat(format)) {
        r.status = -11;
        r.note = std::string(format.name) + " has no save type " + std::to_string(type);
        return r;
    }
    // Palette lines cannot be taken from a true-color image; only the BMP
    // filter turns it into gray levels on its own.
    if (st && st->fetch == Fetch::palette && traits.pixelClass > CLASS_INDEX && std::string(format.name) != "bmp") {
        r.status = -11;
        r.note = "save type " + std::to_string(type) +
                 " needs a palette image; this one has true color: reduce it first (--reduce 256)";
        return r;
    }
    Staging staging(out);
    if (!staging.ok()) {
        r.status = -2;
        return r;
    }
    if (staging.file().size() > maxPath) {
        r.status = -13;
        return r;
    }
    std::string label = "saving " + baseName(out);
    if (isHostFormat(format))
        r.status = std::string(format.name) == "png" ? exportPng(workName, staging.file(), label)
                                                     : exportPnm(workName, staging.file(), type, label);
    else
        r.status = runSave(*filterProcs(format.deliverable), workName, staging.file(), type, label);
    if (r.status == 1 && !staging.commit()) r.status = -4;
    return r;
}

std::string batchOutputName(const std::string& in, const Format& format, const std::string& dir)
{
    fs::path p(in);
    std::string ext = format.extensions;
    ext = ext.substr(0, ext.find(' '));
    fs::path folder = dir.empty() ? p.parent_path() : fs::path(dir);
    fs::path name = p.stem();
    name += "." + ext;
    return (folder / name).string();
}

}  // namespace vtl
