# What the Android build (TLM_PLATFORM=android, with the NDK's toolchain file) adds: the game's
# dependencies built here from their Debian source packages (scripts/setup --android unpacks
# them into TLM_DEPS_DIR) and linked statically, and the platform's own libraries (liblog,
# libandroid, GLESv2, EGL, OpenSL ES). The targets carry the names the desktop's packages give,
# so the layers link the same names on both platforms. No fontconfig: system fonts come from
# the platform's font folder (engine/text/SystemFont.cpp).
if(NOT ANDROID)
    message(FATAL_ERROR "TLM_PLATFORM=android needs the NDK's toolchain file "
                        "(-DCMAKE_TOOLCHAIN_FILE=<ndk>/build/cmake/android.toolchain.cmake)")
endif()

set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
set(BUILD_SHARED_LIBS OFF)
# Nothing of the dependencies is exported from libtlm.so (libtlm.map keeps the JNI set only).
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# The unpacked source of a Debian package: TLM_DEPS_DIR/<folder>.
function(tlm_android_source out folder)
    set(dir "${TLM_DEPS_DIR}/${folder}")
    if(NOT EXISTS "${dir}")
        message(FATAL_ERROR "No ${folder} sources in ${TLM_DEPS_DIR}: run scripts/setup --android")
    endif()
    set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# zlib, its library sources only (its own build also makes Windows resources).
tlm_android_source(zlib_dir zlib-1.2.13.dfsg)
set(zlib_sources adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast
    inflate inftrees trees uncompr zutil)
list(TRANSFORM zlib_sources PREPEND ${zlib_dir}/)
list(TRANSFORM zlib_sources APPEND .c)
add_library(zlibstatic STATIC ${zlib_sources})
target_include_directories(zlibstatic SYSTEM PUBLIC ${zlib_dir})
add_library(ZLIB::ZLIB ALIAS zlibstatic)
# For the packages below that look for zlib themselves.
set(ZLIB_FOUND TRUE)
set(ZLIB_LIBRARY zlibstatic)
set(ZLIB_LIBRARIES zlibstatic)
set(ZLIB_INCLUDE_DIR ${zlib_dir})
set(ZLIB_INCLUDE_DIRS ${ZLIB_INCLUDE_DIR})

# libpng, without the ARM NEON filters (the same code on every CPU) and without its programs.
tlm_android_source(png_dir libpng1.6-1.6.39)
set(PNG_SHARED OFF)
set(PNG_STATIC ON)
set(PNG_TESTS OFF)
set(PNG_EXECUTABLES OFF)
set(PNG_HARDWARE_OPTIMIZATIONS OFF)
set(PNG_ARM_NEON off)
set(SKIP_INSTALL_ALL ON)
add_subdirectory(${png_dir} ${CMAKE_BINARY_DIR}/deps/libpng EXCLUDE_FROM_ALL SYSTEM)
target_include_directories(png_static SYSTEM INTERFACE ${png_dir} ${CMAKE_BINARY_DIR}/deps/libpng)
add_library(PNG::PNG ALIAS png_static)

# tinyxml2 and Clipper (polyclipping): one source file each.
tlm_android_source(tinyxml2_dir tinyxml2-9.0.0+dfsg)
add_library(tlm_tinyxml2 STATIC ${tinyxml2_dir}/tinyxml2.cpp)
target_include_directories(tlm_tinyxml2 SYSTEM PUBLIC ${tinyxml2_dir})
add_library(PkgConfig::TINYXML2 ALIAS tlm_tinyxml2)

tlm_android_source(clipper_dir libpolyclipping-6.4.2)
add_library(tlm_polyclipping STATIC ${clipper_dir}/cpp/clipper.cpp)
# The desktop's package installs the header as polyclipping/clipper.hpp.
file(COPY ${clipper_dir}/cpp/clipper.hpp DESTINATION ${CMAKE_BINARY_DIR}/deps/include/polyclipping)
target_include_directories(tlm_polyclipping SYSTEM PUBLIC ${clipper_dir}/cpp
                                                          ${CMAKE_BINARY_DIR}/deps/include)
add_library(PkgConfig::POLYCLIPPING ALIAS tlm_polyclipping)

# nlohmann/json: headers only.
tlm_android_source(json_dir nlohmann-json3-3.11.2)
add_library(tlm_nlohmann_json INTERFACE)
target_include_directories(tlm_nlohmann_json SYSTEM INTERFACE ${json_dir}/single_include)
add_library(nlohmann_json::nlohmann_json ALIAS tlm_nlohmann_json)

# Ogg and Vorbis (the decoder and vorbisfile).
tlm_android_source(ogg_dir libogg-1.3.5)
set(INSTALL_DOCS OFF)
add_subdirectory(${ogg_dir} ${CMAKE_BINARY_DIR}/deps/libogg EXCLUDE_FROM_ALL SYSTEM)
tlm_android_source(vorbis_dir libvorbis-1.3.7)
set(vorbis_sources analysis bitrate block codebook envelope floor0 floor1 info lookup lpc lsp
    mapping0 mdct psy registry res0 sharedbook smallft synthesis window vorbisfile)
list(TRANSFORM vorbis_sources PREPEND ${vorbis_dir}/lib/)
list(TRANSFORM vorbis_sources APPEND .c)
add_library(tlm_vorbis STATIC ${vorbis_sources})
target_include_directories(tlm_vorbis SYSTEM PUBLIC ${vorbis_dir}/include PRIVATE ${vorbis_dir}/lib)
target_link_libraries(tlm_vorbis PUBLIC ogg)
add_library(PkgConfig::VORBISFILE ALIAS tlm_vorbis)

# FreeType without the optional libraries, and HarfBuzz on it (its one-file build).
tlm_android_source(freetype_dir freetype-2.12.1+dfsg)
set(FT_DISABLE_BZIP2 ON)
set(FT_DISABLE_PNG ON)
set(FT_DISABLE_HARFBUZZ ON)
set(FT_DISABLE_BROTLI ON)
# Its own copy of the inflater for compressed fonts (none are read here).
set(FT_DISABLE_ZLIB ON)
add_subdirectory(${freetype_dir} ${CMAKE_BINARY_DIR}/deps/freetype EXCLUDE_FROM_ALL SYSTEM)
add_library(PkgConfig::FREETYPE ALIAS freetype)

tlm_android_source(harfbuzz_dir harfbuzz-6.0.0+dfsg)
add_library(tlm_harfbuzz STATIC ${harfbuzz_dir}/src/harfbuzz.cc)
target_compile_definitions(tlm_harfbuzz PRIVATE HAVE_FREETYPE=1)
target_include_directories(tlm_harfbuzz SYSTEM PUBLIC ${harfbuzz_dir}/src)
target_link_libraries(tlm_harfbuzz PUBLIC freetype)
add_library(PkgConfig::HARFBUZZ ALIAS tlm_harfbuzz)

# OpenAL Soft with its Android back end, OpenSL ES; the engine's OpenAL player is the same as
# the desktop's.
tlm_android_source(openal_dir openal-soft-1.19.1)
set(LIBTYPE STATIC)
set(ALSOFT_UTILS OFF)
set(ALSOFT_NO_CONFIG_UTIL ON)
set(ALSOFT_EXAMPLES OFF)
set(ALSOFT_TESTS OFF)
set(ALSOFT_INSTALL OFF)
set(ALSOFT_BACKEND_OPENSL ON)
set(ALSOFT_REQUIRE_OPENSL ON)
set(ALSOFT_BACKEND_WAVE OFF)
add_subdirectory(${openal_dir} ${CMAKE_BINARY_DIR}/deps/openal-soft EXCLUDE_FROM_ALL SYSTEM)
# Its C headers define tables in every file that includes them (common symbols), which compilers
# no longer merge by default.
target_compile_options(OpenAL PRIVATE -fcommon)
target_compile_definitions(OpenAL INTERFACE AL_LIBTYPE_STATIC)
target_include_directories(OpenAL SYSTEM INTERFACE ${openal_dir}/include)
add_library(PkgConfig::OPENAL ALIAS OpenAL)

# The platform's libraries.
find_library(TLM_ANDROID_LOG log REQUIRED)
find_library(TLM_ANDROID_ANDROID android REQUIRED)
find_library(TLM_ANDROID_GLESV2 GLESv2 REQUIRED)
find_library(TLM_ANDROID_EGL EGL REQUIRED)
find_library(TLM_ANDROID_OPENSLES OpenSLES REQUIRED)
add_library(tlm_android_gles INTERFACE)
target_link_libraries(tlm_android_gles INTERFACE ${TLM_ANDROID_GLESV2})
add_library(PkgConfig::GLESV2 ALIAS tlm_android_gles)
add_library(tlm_android_egl INTERFACE)
target_link_libraries(tlm_android_egl INTERFACE ${TLM_ANDROID_EGL} ${TLM_ANDROID_ANDROID}
                                                ${TLM_ANDROID_LOG})
add_library(PkgConfig::EGL ALIAS tlm_android_egl)
target_link_libraries(OpenAL PRIVATE ${TLM_ANDROID_OPENSLES})

# jni.h is the NDK's own.
set(JNI_INCLUDE_DIRS "")
