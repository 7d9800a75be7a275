// The words of the course boxes (course_boxes.cpp), made apart from the
// boxes themselves so that tests can read them: whether the game runs from
// the temporary folder, and the errors box's text with as many errors as
// the screen has room for.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace win32 {

// Whether folder lies in temporary (both full, in their long forms, ending
// in a backslash), compared as the file system compares names: without
// case, for every letter that has one, not only ASCII's.
bool folderIsUnder(const std::wstring& folder, const std::wstring& temporary);

// A message box breaks a line longer than its text is wide; at least this
// many characters of the message font fit on one of its lines (the box
// of Windows is wider, wine's about 50 characters on an 800 x 600 screen).
constexpr std::size_t kBoxCharactersALine = 40;
// How many lines of a box text takes at most: each of its lines broken
// after kBoxCharactersALine characters.
std::size_t boxLines(const std::wstring& text);

// The box listing a course's errors: the heading, the first errors in their
// order (at most 15, and no more than let the text take at most lines lines
// of the box, but always one), how many more there are, and where all of
// them are to be read.
std::wstring errorsBoxText(const std::wstring& folder, const std::vector<std::wstring>& errors, std::size_t lines);

} // namespace win32
