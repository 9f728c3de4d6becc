# SPDX-License-Identifier: GPL-3.0-or-later
# The project's warnings for every target. They become errors only when
# SKERRA_WARNINGS_AS_ERRORS is on (the presets and CI turn it on): distributions build with
# their own flags and compilers, whose new or false-positive warnings must not stop a build.
option(SKERRA_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(skerra_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic
        -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
        -Woverloaded-virtual -Wconversion -Wsign-conversion
        -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
    if(SKERRA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
