#pragma once

#include <filesystem>

namespace testing_support {

// Keeps a file from being deleted while the object lives, the way the system refuses it: on
// Windows the file is held open and shared with nobody (a sharing violation); on Linux the
// entries of its folder are made unchangeable (access denied), by the folder's mode for a user
// and by its immutable flag for the superuser, whom no mode binds. On Linux everything else in
// that folder is kept as well.
class DeletionBlocker {
public:
    explicit DeletionBlocker(const std::filesystem::path& file);
    ~DeletionBlocker();
    DeletionBlocker(const DeletionBlocker&) = delete;
    DeletionBlocker& operator=(const DeletionBlocker&) = delete;

    // False when the system gives no way to do it here (a file system without the flag).
    bool Blocking() const { return blocking_; }

private:
    std::filesystem::path path_;
    void* handle_ = nullptr;
    bool blocking_ = false;
};

}  // namespace testing_support
