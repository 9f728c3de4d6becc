// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/timing/FileDescriptor.h"

#include <unistd.h>

namespace skerra {

// Closes the old descriptor before taking fd; a negative old one counts as closed successfully.
bool FileDescriptor::reset(int fd) noexcept {
    bool closed = true;
    if (fd_ >= 0) {
        closed = ::close(fd_) == 0;
    }
    fd_ = fd;
    return closed;
}

} // namespace skerra
