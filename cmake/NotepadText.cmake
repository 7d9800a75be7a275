# Writes a UTF-8 text file as Notepad reads it everywhere, as README.txt is
# kept: the UTF-8 byte order mark first (without it the Notepad of Windows
# before 10 1809 takes the ANSI code page) and CR LF line ends (without them
# it shows one long line). A mark or CR LF the file has already is kept, not
# doubled.
#   cmake -DINPUT=FILE -DOUTPUT=FILE -P NotepadText.cmake
string(ASCII 239 187 191 mark)
file(READ ${INPUT} text)
string(FIND "${text}" "${mark}" at)
if(at EQUAL 0)
  string(LENGTH "${mark}" skip)
  string(SUBSTRING "${text}" ${skip} -1 text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${mark}${text}")
