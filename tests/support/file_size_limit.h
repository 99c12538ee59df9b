#pragma once
// A full disk without root: while a FileSizeLimit stands, no file of this
// process may grow past `bytes`, and a write past it fails with EFBIG (the
// signal the system would send for it is ignored meanwhile). Both are put
// back as they were when it goes.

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
    void (*handlerBefore_)(int) = nullptr;
};

}  // namespace sonorel::test
