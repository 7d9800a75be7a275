# Install-time part of the desktop entry (packaging/CMakeLists.txt sets the
# QUILLMERE_* variables before this runs).
#
# The launcher is named by name when the prefix's bin folder is one that a
# desktop session searches: /usr/bin, /usr/local/bin, /usr/games (Debian's for
# games), /usr/local/games, or a folder on the PATH
# of the install (~/.local/bin on most desktops). The entry then works
# wherever the tree is. Otherwise it holds the launcher's full path, and a
# launcher started from a moved tree rewrites that path (quillmere.sh.in).
set(bin "${CMAKE_INSTALL_PREFIX}/${QUILLMERE_BINDIR}")
string(REGEX REPLACE "/+$" "" bin "${bin}")
string(REPLACE ":" ";" searched "$ENV{PATH}")
list(TRANSFORM searched REPLACE "/+$" "")
list(APPEND searched /usr/bin /usr/local/bin /usr/games /usr/local/games)
list(FIND searched "${bin}" found)
if(found GREATER -1)
  set(exec quillmere)
  set(tryexec quillmere)
else()
  set(tryexec "${bin}/quillmere")
  # The Exec key: a percent sign is doubled; a path with a character that
  # the key reserves is quoted, with ", `, $ and \ escaped (a backslash as
  # four, since the string escapes apply first).
  string(REPLACE "%" "%%" exec "${tryexec}")
  if(NOT exec MATCHES "^[A-Za-z0-9/._+,@%=-]+$")
    string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
    string(REGEX REPLACE "([\"`$])" "\\\\\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
  endif()
  string(REPLACE "\\" "\\\\" tryexec "${tryexec}")
endif()
file(READ "${QUILLMERE_ENTRY_SOURCE}" entry)
string(REPLACE "@QUILLMERE_EXEC@" "${exec}" entry "${entry}")
string(REPLACE "@QUILLMERE_TRYEXEC@" "${tryexec}" entry "${entry}")
string(MD5 key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(entry_file "${QUILLMERE_ENTRY_WORK}/${key}/quillmere.desktop")
file(WRITE "${entry_file}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${QUILLMERE_APPLICATIONS}" TYPE FILE
     FILES "${entry_file}")
