/*
 * Resolves asset names to existing files, reads them whole, and chooses and writes the folder for
 * saved data. isFileExist and getContents both rely on fullPathForFilename, where an empty result
 * means not found. Folders are stored with a trailing slash, so joining a name is plain
 * concatenation. Writing takes its path as given and does not consult the search paths.
 */
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {

namespace {
std::string withSlash(std::string path) {
    // An empty path stays empty, so as a search path it means the current directory and not the
    // root.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a file counts, while a folder does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) {
        addSearchPath(p);
    }
}

void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(withSlash(path));
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return std::string();
    }
    if (name[0] == '/') {
        return isRegularFile(name) ? name : std::string();
    }
    // The first match wins, so earlier search paths override later ones.
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::getContents(const std::string& name, std::string& out) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, but str() is still "", so it counts as read. On the
    // failures above, out is left untouched.
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string data;
    // The result is dropped, so a missing file and an empty one both give "".
    getContents(name, data);
    return data;
}

std::string FileUtils::getWritablePath() {
    // The environment is read once and the choice kept. Setting an empty writable path brings the
    // default back on the next call.
    if (writablePath_.empty()) {
        std::string base;
        // A variable that is set but empty counts as unset.
        if (const char* home = std::getenv("CARDHALL_HOME"); home && *home) {
            base = home;
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            base = std::string(xdg) + "/cardhall";
        } else if (const char* userHome = std::getenv("HOME"); userHome && *userHome) {
            base = std::string(userHome) + "/.local/share/cardhall";
        } else {
            base = "/tmp/cardhall";
        }
        writablePath_ = withSlash(base);
    }
    // Runs on every call, so a folder removed in the meantime is made again.
    createDirectories(writablePath_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withSlash(path);
}

bool FileUtils::createDirectories(const std::string& path) {
    std::string partial;
    std::stringstream ss(path);
    std::string piece;
    if (!path.empty() && path[0] == '/') {
        partial = "/";
    }
    while (std::getline(ss, piece, '/')) {
        // Leading or doubled slashes give empty pieces: "/a//b" creates "/a/" and then "/a/b/".
        if (piece.empty()) {
            continue;
        }
        partial += piece + "/";
        // EEXIST is the normal case for parent folders that are already there.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) {
    auto slash = path.find_last_of('/');
    if (slash != std::string::npos && !createDirectories(path.substr(0, slash))) {
        return false;
    }
    // Placed beside the target because rename can replace a file in one step only within a single
    // file system.
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // ok stands last in each condition so that every step runs even after a failure; fclose in
    // particular must always release the file.
    ok = (std::fflush(f) == 0) && ok;
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete contents.
    ok = (::fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        // Only the temporary file is removed; a previous file at path keeps its contents.
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
