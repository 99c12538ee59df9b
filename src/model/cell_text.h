#pragma once
// The text field of a score cell. Cells are many and texts few, so a cell
// holds a 4-byte handle into one process-wide pool of distinct texts (UTF-8).
// Equal texts share one pool entry; handle 0 is the empty text.

#include <cstdint>
#include <string>
#include <string_view>

namespace sonorel {

class CellText {
public:
    CellText() = default;
    CellText(std::string_view s) { assign(s); }
    CellText& operator=(std::string_view s)
    {
        assign(s);
        return *this;
    }
    CellText& operator=(const std::string& s) { return *this = std::string_view(s); }
    CellText& operator=(const char* s) { return *this = std::string_view(s); }

    const std::string& str() const;
    operator const std::string&() const { return str(); }
    bool empty() const { return id_ == 0; }
    void clear() { id_ = 0; }

    friend bool operator==(CellText a, CellText b) { return a.id_ == b.id_; }
    friend bool operator==(CellText a, std::string_view b) { return a.str() == b; }

private:
    void assign(std::string_view s);
    std::uint32_t id_ = 0;
};

}  // namespace sonorel
