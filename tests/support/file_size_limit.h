#pragma once
// A full disk without root: while a FileSizeLimit stands, no file of this
// process may grow past `bytes`; a write past it fails with EFBIG, as the
// program ignores the signal the system sends for it. The limit is put back
// as it was when it goes.

#include <cstdint>
#include <sys/resource.h>

namespace sonorel::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit before_ {};
};

}  // namespace sonorel::test
