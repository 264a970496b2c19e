# How the build spends its time: compiler cache, linker, and the code the
# sanitizer build generates. Included before any target exists, so the
# settings reach every target the folders create.
include(CheckLinkerFlag)

# A compiler cache when one is installed. A clean clone on a machine that
# built before then compiles next to nothing. Paths are taken relative to
# the source tree and the build folder is not hashed, so two clones (or two
# worktrees) share their entries.
# Every compile goes through compile-noting-warnings, which keeps each
# object's warnings beside it for tools/test to fail on, whatever else the
# build is given: a launcher of the user's own (CMAKE_<LANG>_COMPILER_LAUNCHER
# on the command line or in the environment, as a ccache set-up often has
# it) runs after it, in place of the cache here.
option(TORVANE_CCACHE "Compile through ccache when it is installed" ON)
set(torvane_noting ${CMAKE_CURRENT_LIST_DIR}/compile-noting-warnings)
set(torvane_cache "")
if(TORVANE_CCACHE)
  find_program(TORVANE_CCACHE_PROGRAM ccache)
  find_program(TORVANE_ENV_PROGRAM env)
  if(TORVANE_CCACHE_PROGRAM AND TORVANE_ENV_PROGRAM)
    # Depend mode hashes the headers the compiler lists (-MD) rather than
    # running the preprocessor once more for each miss: a tenth of a cold
    # build's CPU time. The precompiled widget headers of a clang build are
    # cached when their defines and time macros are not hashed.
    # The namespace keeps apart the objects compiled before the launcher
    # named the tree's files relative to the build folder, which hash alike.
    set(torvane_cache ${TORVANE_ENV_PROGRAM} CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_NAMESPACE=torvane-tree-relative ${TORVANE_CCACHE_PROGRAM})
  endif()
endif()
foreach(lang C CXX)
  set(given ${CMAKE_${lang}_COMPILER_LAUNCHER})
  # A launcher that already starts with ours (a value copied from a build
  # made before) is not given ours twice.
  list(FIND given ${torvane_noting} ours)
  if(ours EQUAL 0)
    list(REMOVE_AT given 0)
  endif()
  if(given)
    set(CMAKE_${lang}_COMPILER_LAUNCHER ${torvane_noting} ${given})
  else()
    set(CMAKE_${lang}_COMPILER_LAUNCHER ${torvane_noting} ${torvane_cache})
  endif()
endforeach()

# What is compiled names its sources by their place in the tree, not by the
# clone's folder: a clone built from another clone's cache entries then names
# its own files in a failing test's line, a backtrace or its debug
# information, and the cache still serves every clone alike. The launcher
# hands the compiler the tree's files relative to the build folder (what a
# sanitizer writes of a file's name takes no prefix map); the map covers the
# folder the compiler records as its own.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)

# lld links the large test programs several times faster than the default
# linker; gold is the fallback.
option(TORVANE_FAST_LINKER "Link with lld (or gold) when the compiler accepts it" ON)
if(TORVANE_FAST_LINKER)
  check_linker_flag(CXX -fuse-ld=lld TORVANE_HAVE_LLD)
  if(TORVANE_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  else()
    check_linker_flag(CXX -fuse-ld=gold TORVANE_HAVE_GOLD)
    if(TORVANE_HAVE_GOLD)
      add_link_options(-fuse-ld=gold)
    endif()
  endif()
endif()

# The sanitizer build exists to find faults, not to run fast: -O1 is what
# the sanitizers are meant to be used with (at -O2 the optimiser can fold
# away the very access that is wrong), and line tables are all a report
# needs to name the file, line and inlined frames. Half the compile time of
# -O2 -g. Set TORVANE_SANITIZE_CODEGEN to "-O1;-g" for a build to debug in.
set(TORVANE_SANITIZE_CODEGEN "-O1;-g1" CACHE STRING
  "Optimisation and debug-information options of a sanitizer build (not Debug)")
# The tests' own sources do little work at run time (the code they drive is
# the libraries', built as above) but are the larger half of what a build
# compiles, and the sanitizers' instrumentation makes the optimiser slow on
# them: unoptimised they compile in about half the time.
set(TORVANE_SANITIZE_TEST_CODEGEN "-O0" CACHE STRING
  "Optimisation of the test programs' own sources in a sanitizer build (not Debug)")
# An optimized build compiles the tests' own sources as it compiles the
# libraries: a header's inline function is compiled into both, the linker
# keeps one copy, and it keeps the test's. Tests built at another level would
# run code users never run.

# gcc 12 at -O1 and -O2 has a defect that deletes calls to some loops that
# copy between member arrays: the induction-variable pass may rewrite one
# array's address as "null plus an offset computed from `this`"; the pass
# that decides whether a function has side effects reads that as a null
# dereference, takes the stores after it as unreachable, declares the
# function pure, and its callers' dead-code pass drops the call. With null
# dereferences not taken as unreachable the analysis sees the stores. The
# guard is for every translation unit, so that no new loop of that shape can
# be miscompiled; platform/sys/tests holds the reduced program, compiled with
# exactly these flags, which fails when the guard is taken away.
set(TORVANE_GCC_GUARD "-fno-delete-null-pointer-checks" CACHE STRING
  "gcc options that keep its optimiser from dropping stores (see cmake/BuildTools.cmake)")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND TORVANE_GCC_GUARD)
  add_compile_options(${TORVANE_GCC_GUARD})
endif()

# How many test sources compile as one (see torvane_tests); 1 compiles each
# on its own.
set(TORVANE_TEST_UNITY_BATCH 8 CACHE STRING "Test sources compiled together as one")
