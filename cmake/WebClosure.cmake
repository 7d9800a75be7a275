# quillmere_web_closure(<target>): links a web program's JavaScript through
# emcc's Closure pass (--closure 1), which renames and drops what the
# program's own code does not use: the JavaScript that a page loads shrinks
# by about a third. The compiler is the Linux x86 program of the npm package
# that packaging/web/assemble/package-lock.json pins (tools/install-deps.sh web puts it
# in packaging/web/assemble/node_modules), handed to emcc for the link alone
# (EM_CLOSURE_COMPILER); it runs offline.
#
# Names that code outside the program reads or writes (the page's messages,
# the worker's options, the test hook's fields) are quoted there
# (message['stage']), so that Closure keeps them; code that works on the
# program's internals (its file system) is linked in with it (--post-js).
#
# Other hosts have no such program in the package: there the build links
# without it (QUILLMERE_WEB_CLOSURE=OFF), its files larger but the same page.
if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
  set(closure_default ON)
else()
  set(closure_default OFF)
endif()
option(QUILLMERE_WEB_CLOSURE "Link the web programs' JavaScript through Closure Compiler" ${closure_default})
if(QUILLMERE_WEB_CLOSURE)
  # Looked for at each configure, not kept in the cache (an entry a build
  # folder kept from before is dropped): it finds the compiler where the npm
  # packages are now.
  unset(QUILLMERE_CLOSURE_COMPILER CACHE)
  find_program(QUILLMERE_CLOSURE_COMPILER compiler
               PATHS ${CMAKE_SOURCE_DIR}/packaging/web/assemble/node_modules/google-closure-compiler-linux
               NO_DEFAULT_PATH NO_CACHE)
  if(NOT QUILLMERE_CLOSURE_COMPILER)
    message(FATAL_ERROR "The web build needs Closure Compiler in packaging/web/assemble/node_modules "
                        "(tools/install-deps.sh web installs it), or -DQUILLMERE_WEB_CLOSURE=OFF")
  endif()
endif()

function(quillmere_web_closure target)
  if(QUILLMERE_WEB_CLOSURE)
    target_link_options(${target} PRIVATE "SHELL:--closure 1")
    set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK
                 "${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${QUILLMERE_CLOSURE_COMPILER}")
  endif()
endfunction()
