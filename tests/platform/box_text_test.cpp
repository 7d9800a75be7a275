// The Windows course boxes' words (platform/win32/box_text.h), under wine:
// the temporary folder told without regard to case, and the errors box
// cut to the lines the screen has room for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/box_text.h"

namespace {

TEST(BoxText, TheTemporaryFolderWhateverTheCaseOfItsLetters) {
    const std::wstring temp = L"C:\\Users\\\u00C9lodie\\AppData\\Local\\Temp\\";
    struct Case {
        const wchar_t* folder;
        const wchar_t* temporary;
        bool under;
    } cases[] = {
        {L"C:\\Users\\\u00C9lodie\\AppData\\Local\\Temp\\Temp1_q.zip\\quillmere\\", temp.c_str(), true},
        {L"C:\\USERS\\\u00C9LODIE\\APPDATA\\LOCAL\\TEMP\\Temp1_q.zip\\quillmere\\", temp.c_str(), true},
        // The same folder with its accented letter in the other case, as a
        // TEMP variable may spell it.
        {L"C:\\Users\\\u00E9lodie\\AppData\\Local\\Temp\\Temp1_q.zip\\quillmere\\", temp.c_str(), true},
        {L"C:\\Users\\\u0414\u0430\u0448\u0430\\Temp\\Temp1_q.zip\\", L"c:\\users\\\u0434\u0410\u0428\u0410\\temp\\", true},
        {L"C:\\Users\\\u00C9lodie\\AppData\\Local\\Temp\\", temp.c_str(), true},
        {L"C:\\Users\\\u00C9lodie\\AppData\\Local\\Temporary\\q\\", temp.c_str(), false},
        {L"C:\\Users\\Elodie\\AppData\\Local\\Temp\\q\\", temp.c_str(), false},
        {L"C:\\Users\\\u00C9lodie\\", temp.c_str(), false},
        {L"C:\\Games\\quillmere\\", temp.c_str(), false},
        {L"C:\\Games\\quillmere\\", L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(win32::folderIsUnder(c.folder, c.temporary), c.under) << c.folder;
}

std::vector<std::wstring> manyErrors(int count) {
    std::vector<std::wstring> errors;
    for (int i = 1; i <= count; ++i)
        errors.push_back(L"unit.csv:" + std::to_wstring(i + 1) + L": error: the sheet gone" + std::to_wstring(i) +
                         L".png cannot be opened: No such file or directory");
    return errors;
}

int listed(const std::wstring& text, int count) {
    int n = 0;
    for (int i = 1; i <= count; ++i)
        if (text.find(L": error: the sheet gone" + std::to_wstring(i) + L".png ") != std::wstring::npos) ++n;
    return n;
}

// As many errors as fit into the lines given, in their order, at most 15,
// at least one, the rest counted; the text's lines, each broken as a box
// breaks it, within the lines given.
TEST(BoxText, TheErrorsThatFitTheRestCountedAndWhereTheyAre) {
    const std::vector<std::wstring> errors = manyErrors(40);
    struct Case {
        std::size_t lines;
        int listed;
    } cases[] = {{1000, 15}, {60, 15}, {40, 10}, {20, 3}, {0, 1}};
    for (const Case& c : cases) {
        const std::wstring text = win32::errorsBoxText(L"C:\\course", errors, c.lines);
        EXPECT_EQ(listed(text, 40), c.listed) << c.lines << " lines:\n" << std::string(text.begin(), text.end());
        for (int i = 1; i <= c.listed; ++i)
            EXPECT_NE(text.find(L"sheet gone" + std::to_wstring(i) + L".png"), std::wstring::npos) << "in order";
        EXPECT_NE(text.find(L"... and " + std::to_wstring(40 - c.listed) + L" more: every line is in problems.txt"),
                  std::wstring::npos);
        EXPECT_NE(text.find(L".\\quillmere.exe 2> problems.txt"), std::wstring::npos);
        if (c.listed > 1) EXPECT_LE(win32::boxLines(text), c.lines);
    }
    const std::wstring one = win32::errorsBoxText(L"C:\\course", manyErrors(1), 40);
    EXPECT_NE(one.find(L"C:\\course has 1 error;"), std::wstring::npos);
    EXPECT_EQ(one.find(L"more"), std::wstring::npos);
}

TEST(BoxText, LinesCountedAsABoxBreaksThem) {
    EXPECT_EQ(win32::boxLines(L""), 1u);
    EXPECT_EQ(win32::boxLines(L"a\n\nb"), 3u);
    EXPECT_EQ(win32::boxLines(std::wstring(40, L'x')), 1u);
    EXPECT_EQ(win32::boxLines(std::wstring(41, L'x')), 2u);
    EXPECT_EQ(win32::boxLines(std::wstring(81, L'x') + L"\n"), 4u);
}

} // namespace
