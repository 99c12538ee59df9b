/*
 * Lowers the soft file-size limit while the object lives and restores the saved limits in its
 * destructor; a refused change aborts the program.
 */
#include "support/file_size_limit.h"

#include <cstdio>
#include <cstdlib>

namespace sonorel::test {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &before_);
    struct rlimit limit = before_;
    // Only the soft limit changes.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::perror("setrlimit(RLIMIT_FSIZE)");
        std::abort();
    }
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &before_);
}

}  // namespace sonorel::test
