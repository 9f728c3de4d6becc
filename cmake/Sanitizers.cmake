# SPDX-License-Identifier: GPL-3.0-or-later
# SKERRA_SANITIZE builds everything with AddressSanitizer and UndefinedBehaviorSanitizer.
if(SKERRA_SANITIZE OR SKERRA_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
# The fuzz targets link libFuzzer's main; every other object only gets its coverage hooks.
if(SKERRA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SKERRA_FUZZ needs clang (libFuzzer): configure with the fuzz preset")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
