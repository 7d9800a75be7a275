// Names told apart the way the case-insensitive lookup of a course's files
// tells them apart: only the case of ASCII letters may differ, never a byte
// of a double-byte character.
#include <gtest/gtest.h>

#include "platform/system.h"

namespace {

TEST(FileNames, SameButForCase) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"units.png", "units.png", true},
        {"Units.PNG", "units.png", true},
        {"units.png", "units.pn", false},
        {"units.png", "units.pngx", false},
        // キャラ.png and キョラ.png: the same lead bytes, other trail bytes.
        {"\x83\x4C\x83\x83\x83\x89.png", "\x83\x4C\x83\x87\x83\x89.png", false},
        {"\x83\x4C\x83\x83\x83\x89.PNG", "\x83\x4C\x83\x83\x83\x89.png", true},
        // A trail byte that is a letter (ア is 83 41) keeps its case.
        {"\x83\x41.png", "\x83\x61.png", false},
        // A lead byte cut short by the end of the name.
        {"a\x83", "a\x83", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(core::detail::sameButForCase(c.a, c.b), c.same);
        EXPECT_EQ(core::detail::sameButForCase(c.b, c.a), c.same);
    }
}

} // namespace
