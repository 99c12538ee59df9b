# Precompiled headers: the standard and Qt headers nearly every file includes
# are parsed once per group of targets instead of once per source file.
# Targets whose compile flags match share one header (REUSE_FROM); the fuzz
# tree gives the sanitizer-built libraries their own, since clang refuses a
# header built with other sanitizer flags.
# Off by default: with GCC 12 and -O2 -g, loading the header (160-250 MB)
# costs 3-5 s of CPU per file, more than parsing the headers saves for most
# files here (measured in the CI build-time notes); turn it on with
# -DSONOREL_PCH=ON to try it with another compiler.
# With ccache, precompiled headers need sloppiness=pch_defines,time_macros
# (scripts/build sets it through the environment).
option(SONOREL_PCH "Use precompiled headers" OFF)

set(SONOREL_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstdlib> <functional> <map>
    <memory> <optional> <string> <string_view> <utility> <vector>)
set(SONOREL_PCH_QTCORE <QString> <QStringList> <QDir> <QFile>)
set(SONOREL_PCH_QTWIDGETS ${SONOREL_PCH_QTCORE} <QImage> <QPainter> <QFont> <QAction>
    <QApplication> <QWidget> <QLabel> <QPushButton>)

# sonorel_pch(<target> [REUSE <first>] HEADERS ...): the first target of a
# group builds the header; the others name it with REUSE.
function(sonorel_pch target)
  cmake_parse_arguments(P "" "REUSE" "HEADERS" ${ARGN})
  if(NOT SONOREL_PCH OR NOT TARGET ${target})
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  if(P_REUSE AND TARGET ${P_REUSE})
    get_target_property(reuse_type ${P_REUSE} TYPE)
    if(NOT reuse_type STREQUAL "INTERFACE_LIBRARY")
      target_precompile_headers(${target} REUSE_FROM ${P_REUSE})
      return()
    endif()
  endif()
  target_precompile_headers(${target} PRIVATE ${P_HEADERS})
endfunction()

# sonorel_pch_group(<headers-var> targets...): one header for the group,
# built by its first real library.
function(sonorel_pch_group headers)
  set(first "")
  foreach(t ${ARGN})
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    if(first)
      sonorel_pch(${t} REUSE ${first})
    else()
      sonorel_pch(${t} HEADERS ${${headers}})
      set(first ${t})
    endif()
  endforeach()
endfunction()

if(SONOREL_PCH)
  set(qtwidgets_headers ${SONOREL_PCH_STD} ${SONOREL_PCH_QTWIDGETS})
  set(qtcore_headers ${SONOREL_PCH_STD} ${SONOREL_PCH_QTCORE})
  sonorel_pch(sonorel_uitext HEADERS ${qtcore_headers})
  if(SONOREL_FUZZ)
    # Sanitized (platform, model, edit, midiin) and plain (render, marks)
    # libraries cannot share; each builds its own.
    foreach(m platform model render marks edit playback midiin commands dialogs instruments app)
      sonorel_pch(sonorel_${m} HEADERS ${qtwidgets_headers})
    endforeach()
    file(GLOB fuzz_srcs ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
    set(fuzz_targets "")
    foreach(src ${fuzz_srcs})
      get_filename_component(n ${src} NAME_WE)
      list(APPEND fuzz_targets ${n})
    endforeach()
    sonorel_pch_group(qtwidgets_headers ${fuzz_targets})
  else()
    # Without print support / with print support: the Qt module definitions differ.
    sonorel_pch_group(qtwidgets_headers sonorel_platform sonorel_model)
    # Drawing and marks link each other, so they cannot share one header
    # without a dependency cycle: the drawing library builds its own.
    sonorel_pch(sonorel_render HEADERS ${qtwidgets_headers})
    sonorel_pch_group(qtwidgets_headers sonorel_marks sonorel_edit sonorel_playback
      sonorel_midiin sonorel_commands sonorel_dialogs sonorel_instruments sonorel_app)
  endif()
  if(SONOREL_TESTS)
    set(test_headers ${qtwidgets_headers} <gtest/gtest.h> <QTest>)
    sonorel_pch_group(test_headers test_uitext test_platform test_model)
    sonorel_pch_group(test_headers test_render test_marks test_edit test_playback test_midiin
      test_commands test_dialogs test_instruments test_app)
  endif()
  if(SONOREL_BENCH AND TARGET sonorel_bench_main)
    file(GLOB bench_srcs ${CMAKE_SOURCE_DIR}/bench/*.cpp)
    set(bench_targets "")
    foreach(src ${bench_srcs})
      get_filename_component(n ${src} NAME_WE)
      list(APPEND bench_targets ${n})
    endforeach()
    set(bench_headers ${qtwidgets_headers} <benchmark/benchmark.h>)
    sonorel_pch_group(bench_headers ${bench_targets})
  endif()
endif()
