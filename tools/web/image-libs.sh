#!/bin/sh
# Builds zlib, libpng and libjpeg (libjpeg-turbo) for WebAssembly with
# emscripten from Debian's source packages, with Debian's patches, into
# PREFIX/include and PREFIX/lib, for the web build's image decoding.
# Usage: tools/web/image-libs.sh PREFIX
# The sources are fetched once (apt-get source, deb-src lines needed) into
# PREFIX/src; a PREFIX holding all three libraries is left as it is.
set -eu
prefix=$1
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
[ -f "$prefix/lib/libz.a" ] && [ -f "$prefix/lib/libpng.a" ] && [ -f "$prefix/lib/libjpeg.a" ] && exit 0

# The main suite's versions: the security suite's sources are not always served.
ZLIB=1:1.2.13.dfsg-1
PNG=1.6.39-2+deb12u5
JPEG=1:2.1.5-2
src=$prefix/src
mkdir -p "$src" "$prefix/include" "$prefix/lib"
cd "$src"
[ -d zlib-1.2.13.dfsg ] || apt-get source -qq zlib=$ZLIB >/dev/null
[ -d libpng1.6-1.6.39 ] || apt-get source -qq libpng1.6=$PNG >/dev/null
[ -d libjpeg-turbo-2.1.5 ] || apt-get source -qq libjpeg-turbo=$JPEG >/dev/null

CFLAGS="-Oz -flto"
# Node's own fetch breaks the loader of emscripten's output (for CMake's try-runs).
emulator="$(command -v node);--no-experimental-fetch"

# zlib: its library sources by hand.
cd "$src/zlib-1.2.13.dfsg"
rm -rf wasm && mkdir wasm
for c in adler32 crc32 deflate infback inffast inflate inftrees trees zutil compress uncompr; do
    emcc $CFLAGS -DHAVE_UNISTD_H -c $c.c -o wasm/$c.o
done
emar rcs "$prefix/lib/libz.a" wasm/*.o
cp zlib.h zconf.h "$prefix/include/"

# libpng: its library sources by hand, with the stock configuration.
cd "$src/libpng1.6-1.6.39"
rm -rf wasm && mkdir wasm
cp scripts/pnglibconf.h.prebuilt wasm/pnglibconf.h
for c in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans \
         pngwio pngwrite pngwtran pngwutil; do
    emcc $CFLAGS -DPNG_ARM_NEON_OPT=0 -I wasm -I "$prefix/include" -c $c.c -o wasm/$c.o
done
emar rcs "$prefix/lib/libpng.a" wasm/*.o
cp png.h pngconf.h wasm/pnglibconf.h "$prefix/include/"

# libjpeg-turbo: its CMake build, static, without the SIMD code.
cd "$src/libjpeg-turbo-2.1.5"
rm -rf wasm
emcmake cmake -S . -B wasm -DCMAKE_BUILD_TYPE=MinSizeRel "-DCMAKE_C_FLAGS=$CFLAGS" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF >/dev/null
cmake --build wasm --target jpeg-static -j 4 >/dev/null
cp wasm/libjpeg.a "$prefix/lib/libjpeg.a"
cp jpeglib.h jerror.h jmorecfg.h wasm/jconfig.h "$prefix/include/"
