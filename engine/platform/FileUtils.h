#pragma once

#include <string>
#include <vector>

namespace eng {

// Where assets are found and where the game may write. Relative asset names are
// looked up along the search paths in order; absolute paths are used as given.
class FileUtils {
public:
    static FileUtils& getInstance();

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of an existing file, or "" when no search path has it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Reads a whole file (by asset name or full path); false when missing.
    bool getContents(const std::string& name, std::string& out) const;
    std::string getStringFromFile(const std::string& name) const;

    // The folder for saved data, ending in '/'. Created on first use. Defaults
    // to $CARDHALL_HOME, else $XDG_DATA_HOME/cardhall, else ~/.local/share/cardhall.
    std::string getWritablePath();
    void setWritablePath(const std::string& path);

    // Writes through a temporary file and a rename, so a crash never leaves a
    // half-written file. Creates missing folders. False on failure.
    static bool writeFileAtomically(const std::string& path, const std::string& data);
    static bool createDirectories(const std::string& path);

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace eng
