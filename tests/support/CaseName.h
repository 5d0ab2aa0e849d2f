#pragma once
// Test names for tables of cases: the case's `name` with everything but letters and digits made
// '_', so that a case can be described in plain words and still be picked with --gtest_filter.
#include <cctype>
#include <string>

namespace Testing {

struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name;
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    }
};

}  // namespace Testing
