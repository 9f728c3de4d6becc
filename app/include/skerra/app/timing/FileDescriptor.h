// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

namespace skerra {

// Owns a POSIX file descriptor and closes it when destroyed.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept
        : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const noexcept { return fd_; }
    bool isValid() const noexcept { return fd_ >= 0; }
    // Closes the descriptor held, if any, and takes `fd`. Returns false when close failed,
    // which for a written file means the data may not have reached the disk.
    bool reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};

} // namespace skerra
