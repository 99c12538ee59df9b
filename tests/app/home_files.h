#pragma once
// Reading and writing files of the test's user data folder byte for byte.

#include <fstream>
#include <iterator>
#include <string>

#include "support/test_env.h"

namespace sonorel::test {

inline std::string homeFile(const std::string& name)
{
    return homePath() + "/" + name;
}

inline void writeHomeFile(const std::string& name, const std::string& bytes)
{
    std::ofstream out(homeFile(name), std::ios::binary);
    out << bytes;
}

// The bytes of the file; "<missing>" when there is none.
inline std::string readHomeFile(const std::string& name)
{
    std::ifstream in(homeFile(name), std::ios::binary);
    if (!in)
        return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sonorel::test
