// Temporary folders for tests: one made afresh and removed with all it holds,
// and one that is the working directory while it lives, since the plug-in
// opens its settings files by relative name.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// A new folder under the system's temporary folder, named `prefix`-XXXXXX.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "korvane-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempDir() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

class TempWorkingDirectory {
public:
    TempWorkingDirectory() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.Path());
    }
    ~TempWorkingDirectory() { std::filesystem::current_path(previous_); }
    TempWorkingDirectory(const TempWorkingDirectory&) = delete;
    TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;

    void Write(const std::string& name, const std::string& text) const { dir_.Write(name, text); }
    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    std::filesystem::path previous_;
    TempDir dir_;
};
