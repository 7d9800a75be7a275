# zlib, libpng and libjpeg-turbo compiled from Debian's source packages with
# the build's own compiler, as static libraries: the picture decoders of the
# builds that cannot link the system's (the Windows exe, which must need no
# DLL beside the system's own, and the WebAssembly one). The Linux build
# links Debian's -dev packages instead.
#
# Use, after project():
#   include(cmake/third_party.cmake)
# which gives the targets ZLIB::ZLIB, PNG::PNG and JPEG::JPEG (the names of
# CMake's own find modules, so that the code linking them is the same on
# every build) and QUILLMERE_THIRD_PARTY_DIR, where the unpacked sources lie
# (its libpng1.6/contrib/pngsuite and libjpeg-turbo/testimages hold real
# pictures for tests). The top CMakeLists.txt includes it for the Windows
# and the web builds, which the Makefile configures (make windows-build,
# make web-build: the toolchain, the glyph table and, for the web, the
# NODE_PATH that emcc needs under Node.js 20). So built, the three compile
# for WebAssembly in about 15 s.
#
# The sources are fetched at configure time, once, by
# tools/fetch-third-party.sh (apt-get source of the pinned versions, which
# needs deb-src lines and dpkg-dev: tools/install-deps.sh sources) into
# QUILLMERE_THIRD_PARTY_DIR, by default third_party/ in the source tree
# (ignored by git); after that, configuring and building need no network.
# Nothing is configured by the libraries' own build systems: their
# configuration headers are written here (libpng's by its own option
# scripts, which need only awk and the C preprocessor), so that no check has
# to run a program made by the cross compiler. Both builds take only the
# decoding that platform/image_png_jpeg.cpp asks for (below), and
# tests/platform/same_pictures.sh checks that each decodes or refuses the
# pictures of the libraries' own tests as Debian's libraries do.

set(QUILLMERE_THIRD_PARTY_DIR "${CMAKE_CURRENT_LIST_DIR}/../third_party" CACHE PATH
    "Where Debian's sources of zlib, libpng and libjpeg-turbo are unpacked (tools/fetch-third-party.sh)")
get_filename_component(QUILLMERE_THIRD_PARTY_DIR "${QUILLMERE_THIRD_PARTY_DIR}" ABSOLUTE)
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/fetch-third-party.sh ${QUILLMERE_THIRD_PARTY_DIR}
                RESULT_VARIABLE fetch_status)
if(NOT fetch_status EQUAL 0)
  message(FATAL_ERROR "Debian's sources of zlib, libpng and libjpeg-turbo could not be fetched "
                      "into ${QUILLMERE_THIRD_PARTY_DIR} (see above)")
endif()

set(third_party_out ${CMAKE_BINARY_DIR}/third_party)
# Their own warnings are not ours to mend; -O2, as Debian builds them,
# unless the including build asks for another (QUILLMERE_THIRD_PARTY_OPT).
if(NOT DEFINED QUILLMERE_THIRD_PARTY_OPT)
  set(QUILLMERE_THIRD_PARTY_OPT -O2)
endif()
set(third_party_flags -w ${QUILLMERE_THIRD_PARTY_OPT})

# --- zlib ----------------------------------------------------------------------
# Compression and decompression in memory; the gz* file functions are left out
# (libpng reads through its own callbacks).
set(zlib_dir ${QUILLMERE_THIRD_PARTY_DIR}/zlib)
add_library(quillmere_zlib STATIC
  ${zlib_dir}/adler32.c ${zlib_dir}/compress.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c
  ${zlib_dir}/infback.c ${zlib_dir}/inffast.c ${zlib_dir}/inflate.c ${zlib_dir}/inftrees.c
  ${zlib_dir}/trees.c ${zlib_dir}/uncompr.c ${zlib_dir}/zutil.c)
target_include_directories(quillmere_zlib SYSTEM PUBLIC ${zlib_dir})
target_compile_options(quillmere_zlib PRIVATE ${third_party_flags})
if(NOT WIN32)
  target_compile_definitions(quillmere_zlib PRIVATE HAVE_UNISTD_H)
endif()
add_library(ZLIB::ZLIB ALIAS quillmere_zlib)

# --- libpng --------------------------------------------------------------------
# Configured by libpng's own means: its option scripts (scripts/options.awk,
# scripts/dfn.awk, as its makefiles run them) read scripts/pnglibconf.dfa and
# our choice, cmake/libpng-decoder.dfa (the reader that
# platform/image_png_jpeg.cpp drives, nothing more), with the build's own C
# preprocessor for the values it takes from zlib.h; no hardware filter code.
set(png_dir ${QUILLMERE_THIRD_PARTY_DIR}/libpng1.6)
set(png_choice ${CMAKE_CURRENT_LIST_DIR}/libpng-decoder.dfa)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${png_choice})
find_program(QUILLMERE_AWK NAMES awk mawk gawk REQUIRED)
set(png_work ${third_party_out}/png/options)
file(MAKE_DIRECTORY ${png_work})
function(quillmere_png_step)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${png_work} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "libpng's configuration (${png_choice}) failed:\n${output}")
  endif()
endfunction()
quillmere_png_step(${QUILLMERE_AWK} -f ${png_dir}/scripts/options.awk out=pnglibconf.pre version=search
                   ${png_dir}/pngconf.h ${png_dir}/scripts/pnglibconf.dfa ${png_choice})
quillmere_png_step(${QUILLMERE_AWK} -f ${png_dir}/scripts/options.awk out=pnglibconf.dfn pnglibconf.pre)
file(WRITE ${png_work}/pnglibconf.c "#include \"pnglibconf.dfn\"\n")
quillmere_png_step(${CMAKE_C_COMPILER} -E -I. -I${zlib_dir} pnglibconf.c -o pnglibconf.out)
quillmere_png_step(${QUILLMERE_AWK} -f ${png_dir}/scripts/dfn.awk out=pnglibconf.h pnglibconf.out)
configure_file(${png_work}/pnglibconf.h ${third_party_out}/png/pnglibconf.h COPYONLY)
# (The sources of what the configuration leaves out compile to nothing.)
add_library(quillmere_png STATIC
  ${png_dir}/png.c ${png_dir}/pngerror.c ${png_dir}/pngget.c ${png_dir}/pngmem.c
  ${png_dir}/pngpread.c ${png_dir}/pngread.c ${png_dir}/pngrio.c ${png_dir}/pngrtran.c
  ${png_dir}/pngrutil.c ${png_dir}/pngset.c ${png_dir}/pngtrans.c ${png_dir}/pngwio.c
  ${png_dir}/pngwrite.c ${png_dir}/pngwtran.c ${png_dir}/pngwutil.c)
target_include_directories(quillmere_png SYSTEM PUBLIC ${png_dir} ${third_party_out}/png)
target_compile_definitions(quillmere_png PRIVATE
  PNG_ARM_NEON_OPT=0 PNG_MIPS_MSA_OPT=0 PNG_POWERPC_VSX_OPT=0 PNG_INTEL_SSE_OPT=0)
target_compile_options(quillmere_png PRIVATE ${third_party_flags})
target_link_libraries(quillmere_png PUBLIC quillmere_zlib)
add_library(PNG::PNG ALIAS quillmere_png)

# --- libjpeg-turbo -------------------------------------------------------------
# As Debian configures it (the libjpeg 6b interface, arithmetic coding both
# ways, the in-memory source and destination), in plain C: the SIMD code
# would need nasm, and gives the same pixels. jmorecfg.h's feature switches
# leave out what platform/image_png_jpeg.cpp never asks for (it decodes at
# full size, to RGB or CMYK, with the default accurate integer DCT and fancy
# upsampling): scaled output, the fast-integer and floating-point DCTs,
# colour quantization and merged upsampling. Progressive and multi-scan
# files, block smoothing and arithmetic decoding stay. The edited jmorecfg.h
# is written into the build folder with the sources beside it, since each
# source file finds the headers of its own folder first.
set(jpeg_dir ${QUILLMERE_THIRD_PARTY_DIR}/libjpeg-turbo)
# Its three configuration headers, from their templates (in a function, so
# that the template's variable names stay here).
function(quillmere_jpeg_headers jpeg_dir out)
  set(VERSION 2.1.5)
  set(LIBJPEG_TURBO_VERSION_NUMBER 2001005)
  set(JPEG_LIB_VERSION 62)
  set(BITS_IN_JSAMPLE 8)
  set(C_ARITH_CODING_SUPPORTED 1)
  set(D_ARITH_CODING_SUPPORTED 1)
  set(MEM_SRCDST_SUPPORTED 1)
  set(WITH_SIMD 0)
  set(RIGHT_SHIFT_IS_UNSIGNED 0)
  file(STRINGS ${jpeg_dir}/CMakeLists.txt jpeg_copyright REGEX "^set\\(COPYRIGHT_YEAR ")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" COPYRIGHT_YEAR "${jpeg_copyright}")
  file(READ ${jpeg_dir}/.debian-version BUILD)
  string(STRIP "Debian ${BUILD}" BUILD)
  set(INLINE "__inline__ __attribute__((always_inline))")
  set(THREAD_LOCAL "__thread")
  set(SIZE_T ${CMAKE_SIZEOF_VOID_P})
  # __builtin_ctzl serves where long is as wide as size_t (not on 64-bit Windows).
  if(WIN32)
    set(HAVE_BUILTIN_CTZL 0)
  else()
    set(HAVE_BUILTIN_CTZL 1)
  endif()
  set(HAVE_INTRIN_H 0)
  foreach(header jconfig.h jconfigint.h jversion.h)
    file(READ ${jpeg_dir}/${header}.in jpeg_header)
    string(REPLACE "@CMAKE_PROJECT_NAME@" "libjpeg-turbo" jpeg_header "${jpeg_header}")
    file(CONFIGURE OUTPUT ${out}/${header} CONTENT "${jpeg_header}" @ONLY)
  endforeach()
endfunction()
set(jpeg_out ${third_party_out}/jpeg)
quillmere_jpeg_headers(${jpeg_dir} ${jpeg_out})
file(READ ${jpeg_dir}/jmorecfg.h jmorecfg)
foreach(feature DCT_IFAST_SUPPORTED DCT_FLOAT_SUPPORTED IDCT_SCALING_SUPPORTED UPSAMPLE_MERGING_SUPPORTED
                QUANT_1PASS_SUPPORTED QUANT_2PASS_SUPPORTED)
  string(REGEX REPLACE "\n#define ${feature}([ \t][^\n]*)?\n" "\n#undef  ${feature}\\1\n" edited "${jmorecfg}")
  if(edited STREQUAL jmorecfg)
    message(FATAL_ERROR "${jpeg_dir}/jmorecfg.h has no line #define ${feature} to turn off")
  endif()
  set(jmorecfg "${edited}")
endforeach()
file(CONFIGURE OUTPUT ${jpeg_out}/jmorecfg.h CONTENT "${jmorecfg}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${jpeg_dir}/jmorecfg.h)
file(GLOB jpeg_files RELATIVE ${jpeg_dir} ${jpeg_dir}/j*.c ${jpeg_dir}/j*.h)
list(REMOVE_ITEM jpeg_files jmorecfg.h)
foreach(file ${jpeg_files})
  configure_file(${jpeg_dir}/${file} ${jpeg_out}/${file} COPYONLY)
endforeach()
set(jpeg_sources
  jcapimin.c jcapistd.c jccoefct.c jccolor.c jcdctmgr.c jchuff.c jcicc.c jcinit.c jcmainct.c
  jcmarker.c jcmaster.c jcomapi.c jcparam.c jcphuff.c jcprepct.c jcsample.c jctrans.c jdapimin.c
  jdapistd.c jdatadst.c jdatasrc.c jdcoefct.c jdcolor.c jddctmgr.c jdhuff.c jdicc.c jdinput.c
  jdmainct.c jdmarker.c jdmaster.c jdmerge.c jdphuff.c jdpostct.c jdsample.c jdtrans.c jerror.c
  jfdctflt.c jfdctfst.c jfdctint.c jidctflt.c jidctfst.c jidctint.c jidctred.c jquant1.c
  jquant2.c jutils.c jmemmgr.c jmemnobs.c jaricom.c jcarith.c jdarith.c jsimd_none.c)
list(TRANSFORM jpeg_sources PREPEND ${jpeg_out}/)
add_library(quillmere_jpeg STATIC ${jpeg_sources})
target_include_directories(quillmere_jpeg SYSTEM PUBLIC ${jpeg_out})
target_compile_options(quillmere_jpeg PRIVATE ${third_party_flags})
add_library(JPEG::JPEG ALIAS quillmere_jpeg)
